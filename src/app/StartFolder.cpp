#include "app/StartFolder.h"

#include "datafolder/DataFolder.h"
#include "app/DataFolderWindow.h"
#include "ui/Dialogs.h"
#include "app/RecentFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace dv {

QString folderArgument(const QStringList &arguments)
{
    for (const QString &a : arguments) {
        if (a.isEmpty() || a.startsWith(QLatin1Char('-')))
            continue;
        if (a.startsWith(QLatin1Char('/')) && a.indexOf(QLatin1Char('/'), 1) < 0 && !QFileInfo(a).isDir())
            continue;   // "/P", "/R" and other switches
        return a;
    }
    return {};
}

StartChoice chooseStartFolder(const QStringList &arguments, const std::string &programDir, QWidget *splash,
                              const std::function<void(QWidget *)> &shown, bool alwaysAsk, const QString &givenNote)
{
    QString note = givenNote;
    const QString given = alwaysAsk ? QString() : folderArgument(arguments);
    if (alwaysAsk) {
        // straight to the window
    } else if (!given.isEmpty()) {
        // A folder with tables is opened; the register says which are missing, if any.
        const std::string dir = absoluteFolder(given.toStdString());
        if (holdsAnyTable(dir))
            return {QString::fromStdString(dir), false};
        note = QFileInfo(given).isDir()
                   ? QStringLiteral("В папке %1 нет таблиц данных.").arg(QDir::toNativeSeparators(given))
                   : QStringLiteral("Папка %1 не найдена.").arg(QDir::toNativeSeparators(given));
    } else {
        const std::string cwd = absoluteFolder(std::string());
        if (holdsAnyTable(cwd))
            return {QString::fromStdString(cwd), true};
        RecentFolders recent;
        const QString last = recent.last();
        if (!last.isEmpty()) {
            if (holdsAnyTable(last.toStdString()))
                return {last, false};
            recent.forget(last);
            note = QStringLiteral("Папка данных %1, открытая в прошлый раз, не найдена или в ней нет таблиц.")
                       .arg(QDir::toNativeSeparators(last));
        }
    }

    const bool splashShown = splash && splash->isVisible();
    if (splashShown)
        splash->hide();
    DataFolderWindow window(programDir);
    if (!note.isEmpty())
        window.addNote(note);
    if (shown)
        shown(&window);
    const bool chosen = window.exec() == QDialog::Accepted;
    if (splashShown && chosen)
        splash->show();
    return {chosen ? window.chosenFolder() : QString(), false};
}

} // namespace dv
