// The register window's part of a run: the first show with the start-up sequence, the close
// that ends the run, saving and the autosave timer.
#include "app/TFormMain.h"

#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "data/FolderTransaction.h"
#include "ui/FormStore.h"
#include "data/Codepage.h"
#include "datafolder/DataFolder.h"
#include "app/Guarded.h"
#include "data/IniFile.h"
#include "app/TFormSplash.h"
#include "ui/WaitCursor.h"

#include "editor/TFormSprav.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QStatusBar>
#include <QTimer>

#include <climits>

namespace dv {

namespace {
const char kApplicationTitle[] = "Дорвеста 2.0";
const QString kFormSection = QStringLiteral("FormMain");
}

void TFormMain::setVisible(bool visible)
{
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        ui::FormStore store;
        store.restoreWindow(kFormSection, this);
        m_grid->restoreLayout(store, kFormSection);
        if (!FormShow()) {
            FormClose();
            return;   // the window never appears; the run is over
        }
    }
    QMainWindow::setVisible(visible);
}

template <class F>
bool TFormMain::startStep(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        startMessage(true, QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void TFormMain::startMessage(bool error, const QString &caption, const QString &text)
{
    // The splash window stays on top: it steps aside while a message is read.
    const bool splashShown = m_splash && m_splash->isVisible();
    if (splashShown)
        m_splash->hide();
    if (error)
        ui::appDialogs().error(text, caption);
    else
        ui::appDialogs().inform(caption, text);
    if (splashShown)
        m_splash->show();
}

void TFormMain::status(const char *utf8)
{
    setStatus(cp::cp1251FromUtf8Lossy(utf8));
}

void TFormMain::splashStatus(const char *utf8)
{
    if (m_splash)
        m_splash->setStatus(QString::fromUtf8(utf8));
}

bool TFormMain::FormShow()
{
    // 1. The command line.
    bool pack = false;
    bool rebuild = false;
    for (const QString &arg : m_options.arguments) {
        const QString a = arg.toUpper();
        pack = pack || a == QStringLiteral("/P");
        rebuild = rebuild || a == QStringLiteral("/R");
    }

    // 2. The program directory.
    m_programDir = m_options.programDir;
    if (m_programDir.empty())
        m_programDir = QCoreApplication::applicationDirPath().toStdString() + "/";
    if (m_programDir.back() != '/')
        m_programDir += '/';

    // 2-8. The settings file, autosave, the unclean-shutdown check, the tables, packing.
    switch (openFolder(m_options.dataDir, pack, rebuild)) {
    case FolderOpen::TablesClosed:
        return false;
    case FolderOpen::StepFailed:
        finishStartUp();
        return true;
    case FolderOpen::Opened:
        break;
    }

    // 9-11. The line filters, the enabling, the splash window and the caption.
    startStep([this] { m_db.filterLines(); });
    m_startedUp = true;
    finishStartUp();
    return true;
}

TFormMain::FolderOpen TFormMain::openFolder(const std::string &folder, bool pack, bool rebuild)
{
    // The settings file of the folder: its own, or the program's.
    m_folder = folder;
    m_db.setDirectory(folder);
    m_settingsPath = settingsFilePath(m_programDir, folder);
    if (m_sprav)
        m_sprav->setSettingsPath(m_settingsPath);
    showFolder();

    // Tables another running copy holds: its run mark, indexes and rows are its own. Nothing here
    // is read as this run's, and nothing is written.
    if (const QString held = heldByAnotherCopy(folder); !held.isEmpty()) {
        m_markedRunning = false;
        startMessage(true, QStringLiteral("Ошибка !"), QStringLiteral("Не удается открыть базы данных !\n\n") + held);
        return FolderOpen::TablesClosed;
    }
    // A folder without all nine tables is said so before anything of it is read or written.
    m_db.viewOnly = false;
    if (const QString missing = missingTablesText(folder); !missing.isEmpty()) {
        m_markedRunning = false;
        startMessage(true, QStringLiteral("Ошибка !"), QStringLiteral("Не удается открыть базы данных !\n\n") + missing);
        return FolderOpen::TablesClosed;
    }
    // A command that changes several tables and was cut short (a kill, a power loss) is undone or
    // finished before anything reads the tables, and the user hears of it.
    const FolderRecovery recovery = recoverFolder(folder);
    if (!recovery.message.empty()) {
        const bool failed = recovery.outcome == FolderRecovery::Outcome::Busy ||
                            recovery.outcome == FolderRecovery::Outcome::Failed;
        startMessage(failed, failed ? QStringLiteral("Ошибка !") : QStringLiteral("Внимание !"),
                     QString::fromUtf8(recovery.message));
        if (failed) {
            m_markedRunning = false;
            return FolderOpen::TablesClosed;
        }
    }
    // A folder that cannot be written is opened for viewing.
    if (isReadOnlyFolder(folder))
        return openForViewing();
    IniFile ini(m_settingsPath);

    // Autosave.
    applyAutosave(ini.readBool("Settings", "Timer", false), ini.readInteger("Settings", "TimerInt", 10));

    // An unclean previous run, or "/R": rebuild the indexes.
    bool ok = true;
    if (ini.readString("System", "ShutDown", "Error") == "Error") {
        startMessage(false, QStringLiteral("Внимание !"),
                     QStringLiteral("Предыдущее завершение программы было аварийным !\n"
                                    "Необходимо переиндексировать базы данных."));
        ok = startStep([this] { rebuildIndexes(); });
    } else if (rebuild) {
        ok = startStep([this] { rebuildIndexes(); });
    }
    if (!ok)
        return FolderOpen::StepFailed;

    // The run is unfinished until the window closes.
    m_markedRunning = startStep([&] { ini.writeString("System", "ShutDown", "Error"); });

    // Open the nine tables.
    splashStatus("Открытие БД . . .");
    try {
        ui::WaitCursorScope wait;
        m_db.openAll();
    } catch (const DbError &e) {
        // Tables held by another running copy: that copy's "Error" mark must stay, or a crash of
        // it would go unnoticed at the next start.
        if (dynamic_cast<const TableBusyError *>(&e))
            m_markedRunning = false;
        startMessage(true, QStringLiteral("Ошибка !"),
                     QStringLiteral("Не удается открыть базы данных !\n\n") + QString::fromUtf8(e.what()));
        return FolderOpen::TablesClosed;
    }
    // A table of another writer whose code page had to be taken without being known is said.
    if (const std::vector<std::string> notices = m_db.openNotices(); !notices.empty()) {
        QStringList lines;
        for (const std::string &n : notices)
            lines << QString::fromUtf8(n);
        startMessage(false, QStringLiteral("Внимание !"), lines.join(u'\n'));
    }

    // Packing on request.
    if (pack && !startStep([this] { packTables(); }))
        return FolderOpen::StepFailed;
    return FolderOpen::Opened;
}

TFormMain::FolderOpen TFormMain::openForViewing()
{
    // Nothing is written: no run mark, no rebuild or pack, no autosave.
    m_markedRunning = false;
    applyAutosave(false, 0);
    splashStatus("Открытие БД . . .");
    try {
        ui::WaitCursorScope wait;
        m_db.openAllForReading();
    } catch (const DbError &e) {
        startMessage(true, QStringLiteral("Ошибка !"),
                     QStringLiteral("Не удается открыть базы данных !\n\n") + QString::fromUtf8(e.what()));
        return FolderOpen::TablesClosed;
    }
    m_db.viewOnly = true;
    return FolderOpen::Opened;
}

QString TFormMain::missingTablesText(const std::string &folder)
{
    const std::vector<std::string> missing = missingTables(folder);
    if (missing.empty())
        return {};
    QStringList names;
    for (const std::string &name : missing)
        names << QString::fromStdString(name);
    const QString where = QDir::toNativeSeparators(QString::fromStdString(absoluteFolder(folder)));
    return (missing.size() == 1 ? QStringLiteral("В папке %1 нет таблицы %2.")
                                : QStringLiteral("В папке %1 нет таблиц: %2."))
        .arg(where, names.join(QStringLiteral(", ")));
}

void TFormMain::showTitle()
{
    setWindowTitle(m_db.viewOnly ? QString::fromUtf8(kApplicationTitle) + QStringLiteral(" — только чтение")
                                 : QString::fromUtf8(kApplicationTitle));
}

void TFormMain::finishStartUp()
{
    if (m_startedUp)
        rememberFolder();
    Enab();
    ui::FormStore store;
    if (!store.restoreActiveControl(kFormSection, this))
        m_grid->setFocus();
    m_splash.reset();
    showTitle();
    emit startUpFinished();
}

void TFormMain::rebuildIndexes()
{
    if (!backupBefore(Backup::Occasion::Rebuild))
        return;
    splashStatus("Переиндексация БД . . .");
    QStringList losses;
    {
        ui::WaitCursorScope wait;
        // The line tables have no tags, but a rebuild also makes a damaged file whole, and they
        // need that as much as the others: without it a truncated line table could never open.
        std::vector<Table *> tables = m_db.indexed();
        tables.push_back(&m_db.TableDohod);
        tables.push_back(&m_db.TableVychet);
        for (Table *t : tables) {
            t->reindex();
            if (!t->repairLoss().empty())
                losses << QString::fromUtf8(t->repairLoss());
        }
    }
    // Making a damaged file whole can cost rows: the user hears of it, it is never silent.
    if (!losses.isEmpty())
        startMessage(false, QStringLiteral("Внимание !"),
                     QStringLiteral("При переиндексации исправлены повреждённые таблицы:\n") + losses.join(u'\n'));
}

void TFormMain::packTables()
{
    if (!backupBefore(Backup::Occasion::Pack))
        return;
    splashStatus("Упаковка БД . . .");
    ui::WaitCursorScope wait;
    // Each table is packed whole or not at all; a run cut short between two is finished at the
    // next open. A pack that fails leaves its table as it was and the others packed.
    std::vector<std::string> paths;
    for (Table *t : m_db.all()) {
        t->checkFile();   // a table another program changed is not written into, nor recorded
        paths.push_back(t->filePath());
    }
    const std::unique_ptr<FolderTransaction> transaction = FolderTransaction::packing(m_folder, "Упаковка таблиц", paths);
    try {
        for (Table *t : m_db.all())
            t->pack();
    } catch (...) {
        transaction->commit();
        throw;
    }
    transaction->commit();
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    FormClose();
    e->accept();
    QMainWindow::closeEvent(e);
}

void TFormMain::FormClose()
{
    if (m_closing)
        return;
    m_closing = true;
    m_timer->stop();
    // A pending edit of a bound box goes into its row before the tables close.
    for (Table *t : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
        if (t->isOpen())
            guarded([t] { t->checkBrowseMode(); });
    guarded([this] { m_db.closeAll(); });
    // A run that stopped before marking itself unfinished (a failed rebuild) leaves the mark as
    // it was, so that the next start rebuilds again.
    if (m_markedRunning)
        guarded([this] { IniFile(m_settingsPath).writeString("System", "ShutDown", "Normal"); });
    if (isVisible()) {
        ui::FormStore store;
        store.saveWindow(kFormSection, this);
        m_grid->saveLayout(store, kFormSection);
    }
    m_runEnded = true;
    emit runEnded();
}

void TFormMain::N17Click()
{
    if (m_saving)
        return;   // a tick while the save itself shows an error
    m_saving = true;
    status("Сохранение данных . . .");
    beginWait();
    // What is typed in the editor (a box, an open cell) is posted with the rest; a value the
    // engine refuses is said, and everything else is still made durable.
    guarded([this] { m_db.postPending(); });
    // A table found changed by another program has been said already: it is left alone.
    guarded([this] {
        for (Table *t : {&m_db.TableBase, &m_db.TableDohod, &m_db.TableVychet})
            if (t->isOpen() && !t->isChangedFromOutside())
                t->save();
        // The reference tables are written only when edited: whether another program changed
        // them is asked here too.
        for (Table *t : m_db.all())
            if (!t->isChangedFromOutside())
                t->checkFile();
    });
    setStatus({});
    endWait();
    m_saving = false;
}

void TFormMain::TimerTimer()
{
    N17Click();
}

void TFormMain::applyAutosave(bool on, int minutes)
{
    m_timer->stop();
    if (minutes <= 0)
        return;   // an interval of 0 never ticks
    const long long ms = std::min<long long>(static_cast<long long>(minutes) * 60000, INT_MAX);
    m_timer->setInterval(int(ms));
    if (on)
        m_timer->start();
}

} // namespace dv
