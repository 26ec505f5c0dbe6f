#include "app/App.h"

#include "app/AppWindows.h"
#include "app/EndSignals.h"
#include "app/QtTranslations.h"
#include "app/SingleInstance.h"
#include "app/StartFolder.h"
#include "app/TFormMain.h"
#include "app/TFormSplash.h"
#include "print/FontStandIns.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QWidget>

namespace dv {

void setUpApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Dorvesta"));
    app.setApplicationVersion(QStringLiteral("2.0"));
    app.setWindowIcon(QIcon(QStringLiteral(":/dorvesta.png")));
    app.setQuitOnLastWindowClosed(false);
    installQtTranslations(app);
    useFontStandIns();
}

int runApplication(QApplication &app)
{
    // 1. The splash window, painted before anything else runs.
    auto splash = std::make_unique<TFormSplash>();
    splash->show();
    splash->repaint();
    app.processEvents();

    // 2. The application's set-up and title.
    setUpApplication(app);

    // A logout, Ctrl+C or kill ends the run as a close of its window does.
    EndSignals endSignals;
    QPointer<QWidget> mainWindow;
    QObject::connect(&endSignals, &EndSignals::endRequested, &app, [&mainWindow] { closeLikeTheUser(mainWindow); });

    // 3. A running instance is brought forward instead.
    SingleInstance instance;
    if (instance.forwardToRunning())
        return 0;

    // 4. The data folder: from the command line, the working directory, the last run, or the
    //    start window. While the start window is up the program is running: a second start
    //    brings it forward.
    const QStringList arguments = app.arguments().mid(1);
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    const auto shown = [&instance](QWidget *w) {
        instance.claim();
        QObject::connect(&instance, &SingleInstance::raiseRequested, w, [w] {
            w->raise();
            w->activateWindow();
        });
    };
    StartChoice choice = chooseStartFolder(arguments, programDir, splash.get(), shown);
    while (!choice.folder.isEmpty()) {
        {
            // 5. The windows, and the first show of the register window runs start-up.
            AppWindows windows(StartOptions{arguments, {}, choice.folder.toStdString()}, std::move(splash));
            TFormMain &main = windows.FormMain();
            mainWindow = &main;
            QObject::connect(&main, &TFormMain::startUpFinished, &instance, [&instance] { instance.claim(); });
            QObject::connect(&instance, &SingleInstance::raiseRequested, &main, &TFormMain::bringToFront);
            QObject::connect(&main, &TFormMain::runEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
            main.show();
            if (!main.isRunEnded())
                return app.exec();
        }   // the windows of the run that could not start go, its splash window with them
        // The tables could not be opened (the message said why). In the working directory the
        // run ends there; a folder that was chosen or remembered gives way to the start window.
        if (choice.workingDirectory)
            return 0;
        QCoreApplication::removePostedEvents(&app, QEvent::MetaCall);   // the quit of that run
        const QString failed = QDir::toNativeSeparators(choice.folder);
        choice = chooseStartFolder(arguments, programDir, nullptr, shown, true,
                                   QStringLiteral("Папку %1 открыть не удалось. Выберите другую.").arg(failed));
    }
    return 0;
}

} // namespace dv
