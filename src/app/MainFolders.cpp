// The register window's data folder commands: switching to another folder, backups before a
// pack or rebuild, "Резервная копия…" and "Восстановить…" (the work in commands/BackupFolder.h,
// RestoreFolder.h, StartNewYear.h).
#include "app/TFormMain.h"

#include "app/DataFolderWindow.h"
#include "commands/BackupFolder.h"
#include "commands/CertificateTables.h"
#include "commands/RestoreFolder.h"
#include "commands/StartNewYear.h"
#include "datafolder/DataFolder.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "app/Guarded.h"
#include "data/IniFile.h"
#include "app/RecentFolders.h"
#include "app/TFormSplash.h"
#include "ui/WaitCursor.h"

#include "editor/TFormSprav.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

namespace dv {

namespace {

QString shownPath(const std::string &path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

} // namespace

void TFormMain::showFolder()
{
    m_folderPanel->setText(shownPath(absoluteFolder(m_folder)));
}

QString TFormMain::heldByAnotherCopy(const std::string &folder)
{
    const std::string held = heldTable(folder);
    if (held.empty())
        return {};
    return QStringLiteral("Папка данных %1 открыта другой копией программы (занята таблица %2).")
        .arg(shownPath(absoluteFolder(folder)), shownPath(held));
}

void TFormMain::rememberFolder()
{
    RecentFolders().remember(QString::fromStdString(absoluteFolder(m_folder)));
}

bool TFormMain::commitTables()
{
    return guarded([this] { saveCertificateTables(m_db); });
}

void TFormMain::closeFolder()
{
    m_timer->stop();
    guarded([this] { m_db.closeAll(); });
    if (m_markedRunning)
        guarded([this] { IniFile(m_settingsPath).writeString("System", "ShutDown", "Normal"); });
    m_markedRunning = false;
}

bool TFormMain::backupBefore(Backup::Occasion occasion)
{
    try {
        Backup::make(m_folder, occasion, m_db.TableBase.isOpen(), m_settingsPath);
        return true;
    } catch (const FolderBusyError &) {
        return true;   // the tables are held elsewhere: the step itself says so
    } catch (const std::exception &e) {
        const QString reason = QString::fromUtf8(e.what());
        if (occasion != Backup::Occasion::Pack) {
            // A rebuild repairs what an unclean end left: it goes on, and the user knows.
            startMessage(false, QStringLiteral("Внимание !"),
                         QStringLiteral("Резервная копия таблиц перед переиндексацией не сделана:\n") + reason);
            return true;
        }
        const bool splashShown = m_splash && m_splash->isVisible();
        if (splashShown)
            m_splash->hide();
        const bool go = ui::appDialogs().confirm(
            QStringLiteral("Резервная копия таблиц перед упаковкой не сделана:\n") + reason +
            QStringLiteral("\n\nУпаковать таблицы без резервной копии?"), true);
        if (splashShown)
            m_splash->show();
        return go;
    }
}

bool TFormMain::switchFolder(const std::string &folder, const std::function<bool()> &whileClosed)
{
    if (absoluteFolder(folder) != absoluteFolder(m_folder) || !m_db.TableBase.isOpen()) {
        if (const QString held = heldByAnotherCopy(folder); !held.isEmpty()) {
            ui::appDialogs().error(held + QStringLiteral(" Закройте ту копию и повторите."));
            return false;
        }
    }
    if (!commitTables())
        return false;
    const std::string previous = m_folder;
    ui::WaitCursorScope wait;
    closeFolder();
    bool ok = !whileClosed || whileClosed();
    FolderOpen opened = openFolder(folder, false, false);
    if (opened != FolderOpen::Opened) {
        ok = false;
        closeFolder();
        opened = openFolder(previous, false, false);   // what was open before stays open
    }
    if (m_db.TableBase.isOpen())
        guarded([this] { m_db.filterLines(); });
    if (opened == FolderOpen::Opened)
        rememberFolder();
    showTitle();
    Enab();
    m_grid->setFocus();
    return ok && m_folder == folder;
}

void TFormMain::NFolderClick()
{
    const std::string current = absoluteFolder(m_folder);
    DataFolderWindow window(m_programDir, QString::fromStdString(current), this);
    window.setTemplateSettings(m_settingsPath);
    window.setNewYearRunner([this, current](const std::string &from, const std::string &to) {
        if (absoluteFolder(from) != current || !m_db.TableBase.isOpen())
            return carryOverClosedFolder(m_programDir, from, to);
        // The open folder: its posted rows saved, its own tables read.
        if (!commitTables())
            throw FolderError("таблицы текущей папки не сохранены: новый год не создан");
        return newYearFromOpenFolder(m_db, m_folder, m_settingsPath, to);
    });
    if (window.exec() != QDialog::Accepted)
        return;
    const std::string chosen = window.chosenFolder().toStdString();
    if (chosen == current && m_db.TableBase.isOpen())
        return;
    switchFolder(chosen);
    activateWindow();   // the register, not the window that was closed, has the keys again
}

void TFormMain::NBackupClick()
{
    if (!tablesOpen(m_db.TableBase))
        return;
    const BackupMade made = backupOpenFolder(m_db, m_folder, m_settingsPath, *this);
    showMessages(made);
    if (made.done)
        ui::appDialogs().inform(QStringLiteral("Резервная копия"),
                                QStringLiteral("Таблицы сохранены в архиве\n") + shownPath(made.path));
}

void TFormMain::NRestoreClick()
{
    const QString zip = ui::appDialogs().chooseFile(QStringLiteral("Восстановить из резервной копии"),
                                                    shownPath(Backup::backupFolder(absoluteFolder(m_folder))),
                                                    QStringLiteral("Резервные копии (*.zip)"));
    if (zip.isEmpty())
        return;
    const std::string zipPath = zip.toStdString();
    if (!guarded([&] { Backup::verify(zipPath); }))
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Восстановить таблицы из резервной копии\n%1 ?\n\n"
                                                 "Текущие таблицы будут сохранены в отдельной резервной копии.")
                                      .arg(QDir::toNativeSeparators(zip)),
                                  true))
        return;
    if (!commitTables())
        return;
    // Once what the archive brings is checked, the tables replaced are kept first; a restore
    // without that copy does not start.
    std::string kept;
    const std::string settings = m_settingsPath;
    const bool restored = switchFolder(m_folder, [&] {
        return guarded([&] { kept = restoreFolder(zipPath, m_folder, settings); });
    });
    if (restored)
        ui::appDialogs().inform(QStringLiteral("Восстановление"),
                                QStringLiteral("Таблицы восстановлены из архива\n%1").arg(QDir::toNativeSeparators(zip)) +
                                    (kept.empty() ? QString()
                                                  : QStringLiteral("\n\nПрежние таблицы сохранены в архиве\n") + shownPath(kept)));
}

} // namespace dv
