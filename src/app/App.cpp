#include "App.h"

#include "AppWindows.h"
#include "SingleInstance.h"
#include "StartFolder.h"
#include "TFormMain.h"
#include "TFormSplash.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace dv {

void setUpApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Dorvesta"));
    app.setApplicationVersion(QStringLiteral("2.0"));
    app.setWindowIcon(QIcon(QStringLiteral(":/dorvesta.png")));
    app.setQuitOnLastWindowClosed(false);
    auto *qt = new QTranslator(&app);
    if (qt->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(qt);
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

    // 3. A running instance is brought forward instead.
    SingleInstance instance;
    if (instance.forwardToRunning())
        return 0;

    // 4. The data folder: from the command line, the working directory, the last run, or the
    //    start window.
    const QStringList arguments = app.arguments().mid(1);
    // While the start window is up the program is running: a second start brings it forward.
    const QString folder = chooseStartFolder(
        arguments, QCoreApplication::applicationDirPath().toStdString() + "/", splash.get(), [&instance](QWidget *w) {
            instance.claim();
            QObject::connect(&instance, &SingleInstance::raiseRequested, w, [w] {
                w->raise();
                w->activateWindow();
            });
        });
    if (folder.isEmpty())
        return 0;

    // 5. The windows, and the first show of the register window runs start-up.
    AppWindows windows(StartOptions{arguments, {}, folder.toStdString()}, std::move(splash));
    TFormMain &main = windows.FormMain();
    QObject::connect(&main, &TFormMain::startUpFinished, &instance, [&instance] { instance.claim(); });
    QObject::connect(&instance, &SingleInstance::raiseRequested, &main, &TFormMain::bringToFront);
    QObject::connect(&main, &TFormMain::runEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    main.show();
    if (main.isRunEnded())
        return 0;
    return app.exec();
}

} // namespace dv
