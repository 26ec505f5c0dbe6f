// The register window: the hub of the program.
#pragma once

#include "datafolder/Backup.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "app/StartOptions.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace dv {

namespace ui {
class DbGrid;
class TextBox;
}

class TFormAbout;
class TFormErrors;
class TFormNastr;
class TFormSplash;
class TFormSpr;
class TFormSprav;
class TFormTbl;
struct Finding;

/// Owns the nine tables and their data sources for the run, lists the certificates, keeps the
/// current one (the line tables always show its lines) and hosts every command. Its first show
/// runs the start-up sequence (opening the tables before the window appears); closing it ends
/// the run. Handlers carry the names of the menu items and buttons they serve.
///
/// Widgets carry object names for tests: "RxDBGrid1", "EditFind", "StatusBar1", the tool buttons
/// "BtnEdit", "BtnIns", ..., and the menu actions "N3" ... "N30", "N8P", "N7P", "NImport".
class TFormMain : public QMainWindow, public CommandHost
{
    Q_OBJECT
public:
    explicit TFormMain(StartOptions options = {}, QWidget *parent = nullptr);
    ~TFormMain() override;

    Database &db() { return m_db; }
    /// The other windows, created after this one (not owned).
    void setWindows(TFormSprav *sprav, TFormAbout *about, TFormNastr *nastr, TFormSpr *spr,
                    TFormErrors *errors, TFormTbl *tbl);
    /// The splash window, destroyed at the end of start-up.
    void setSplash(std::unique_ptr<TFormSplash> splash);
    TFormSplash *splash() const { return m_splash.get(); }

    /// Set at the first show.
    const std::string &programDir() const { return m_programDir; }
    /// The data folder the tables are opened in (empty: the working directory).
    const std::string &dataFolder() const { return m_folder; }
    const std::string &settingsPath() const { return m_settingsPath; }
    QTimer *timer() const { return m_timer; }
    /// The start-up sequence ran to its end.
    bool isStartedUp() const { return m_startedUp; }
    /// The run has ended (the window was closed, or start-up could not open the tables).
    bool isRunEnded() const { return m_runEnded; }
    /// The folder is open for viewing only: it cannot be written (read-only media, a share, no
    /// write permission). Every command that writes is disabled and nothing is written into it.
    bool isViewOnly() const { return m_db.viewOnly; }

    ui::DbGrid *grid() const { return m_grid; }
    ui::TextBox *editFind() const { return m_editFind; }
    QString statusText() const;

    // CommandHost: the status panel and the nested wait cursor.
    void setStatus(const std::string &cp1251) override;
    void beginWait() override;
    void endWait() override;

    // Handlers (public so that tests run them as the user would).
    void N3Click();
    /// "Физ.лицо" → "Добавить", the button "BtnIns", Ins in the grid: a new certificate, then the
    /// editor on it (addCertificate).
    void N4Click();
    /// "Физ.лицо" → "Удалить", the button "BtnDel", Ctrl+Del in the grid: asks, then deletes the
    /// current certificate with its lines (deleteCertificate).
    void N5Click();
    /// "Сведения" → "Проверить" (tool button "Проверить"): runCheckCommand, then the message or the
    /// errors window.
    void N6Click();
    /// "Сведения" → "Печать реестра", the button "BtnPrint": the register of the marked
    /// individuals through the print dialog (runPrintRegister, printRegister).
    void N7Click();
    /// "Сведения" → "Печать справок", the button "BtnPrintSpr": a certificate form per marked
    /// individual through the print dialog (runPrintCertificates, printCertificates).
    void N8Click();
    /// "Сведения" → "Просмотр справок" and "Просмотр реестра": the prints in the preview window
    /// (runPreviewCertificates, runPreviewRegister).
    void N8PClick();
    void N7PClick();
    /// "Сервис" → "Упорядочить по ФИО": asks, then numbers the certificates 1, 2, 3, ... in name
    /// order (renumberCertificates).
    void N10Click();
    void N12Click();
    void N14Click();
    /// "Сведения" → "Сформировать файл" (tool button of that name): asks, then
    /// runSubmissionFileCommand with the folder chooser; says what was written.
    void N15Click();
    void N16Click();
    void N17Click();
    void N21Click();
    void N22Click();
    void N23Click();
    void N24Click();
    void N25Click();
    void N26Click();
    void N27Click();
    void N29Click();
    void N30Click();
    /// "Сервис" → "Импорт…": certificates and their lines from CSV files (ImportCommand): the
    /// files chosen, the report shown and confirmed, the rows added.
    void NImportClick();
    void EditFindChange();
    /// "Сервис" → "Папка данных…": the window of data folders; the one chosen is opened. Its
    /// "Новый год…" carries the open folder over (newYearFromOpenFolder).
    void NFolderClick();
    /// "Сервис" → "Резервная копия…": the tables into a zip in the folder's "backup"
    /// (backupOpenFolder).
    void NBackupClick();
    /// "Сервис" → "Восстановить…": the tables from a backup the user chooses (restoreFolder).
    void NRestoreClick();
    /// Saves and closes the tables, opens those of folder (its settings, the rebuild after an
    /// unclean end) and shows the register on them; on failure opens the previous folder again.
    /// whileClosed runs between (a restore); it returns false when it failed. True when folder
    /// is open at the end.
    bool switchFolder(const std::string &folder, const std::function<bool()> &whileClosed = {});
    void Enab();
    void TimerTimer();
    void SourceBaseDataChange();
    /// A line of the errors window followed: the certificate becomes current and the editor
    /// opens on the rule's field; a settings rule opens the settings window on its key.
    void followFinding(const Finding &finding);
    /// The autosave timer as the settings say (on/off, minutes); 0 or less never ticks.
    void applyAutosave(bool on, int minutes);

    /// Brings the program forward: restores a minimised window, else raises an open enabled
    /// dialog of it, else this window.
    void bringToFront();

signals:
    /// Start-up is complete and the window carries the program's title.
    void startUpFinished();
    /// The register window closed: the program ends.
    void runEnded();

protected:
    void setVisible(bool visible) override;
    void closeEvent(QCloseEvent *e) override;

private:
    struct Ui;
    StartOptions m_options;
    Database m_db;
    std::unique_ptr<TFormSplash> m_splash;
    std::string m_programDir;
    std::string m_settingsPath;
    QTimer *m_timer = nullptr;
    ui::DbGrid *m_grid = nullptr;
    ui::TextBox *m_editFind = nullptr;
    QLabel *m_status = nullptr;
    std::unique_ptr<Ui> m_ui;
    TFormSprav *m_sprav = nullptr;
    TFormAbout *m_about = nullptr;
    TFormNastr *m_nastr = nullptr;
    TFormSpr *m_spr = nullptr;
    TFormErrors *m_errors = nullptr;
    TFormTbl *m_tbl = nullptr;
    Subscription m_sourceBaseSubscription;
    bool m_shownOnce = false;
    bool m_startedUp = false;
    bool m_runEnded = false;
    bool m_closing = false;
    bool m_saving = false;
    bool m_markedRunning = false;   ///< this run wrote "ShutDown" = "Error"
    bool m_reopenPending = false;   ///< a table was changed from outside: the folder is read again

    void buildMenu();
    void buildToolBar();
    void buildGrid();
    /// How much wider than the classic 8-point dialog font the window's font is (at least 1).
    double widthScale() const;
    /// The start-up sequence; false when the run ends (the tables could not be opened).
    bool FormShow();
    void FormClose();
    void finishStartUp();
    enum class FolderOpen { Opened, TablesClosed, StepFailed };
    /// Start-up from the settings file on: autosave, the unclean-shutdown check and rebuild, the
    /// run mark, the nine tables, packing. Messages as at start. A folder another copy holds is
    /// refused before any of that: its settings file and tables are left exactly as they are.
    FolderOpen openFolder(const std::string &folder, bool pack, bool rebuild);
    /// Opens a folder that cannot be written for viewing only: its tables read-only, nothing
    /// written into it.
    FolderOpen openForViewing();
    /// Which of the nine tables the folder lacks, as a sentence; empty when it has them all.
    static QString missingTablesText(const std::string &folder);
    /// The program's title, with "только чтение" for a folder open for viewing.
    void showTitle();
    /// Posts and saves the three data tables; false (with the error shown) when that failed.
    bool commitTables();
    /// After another program changed a table under us (the write that met it was refused and
    /// said so): once the message is read and no command is at work, the open windows are
    /// closed, edits of the changed tables dropped, and the folder's tables read again.
    void reopenChangedFolder();
    void watchOutsideChanges(bool on);
    /// Closes the tables and marks the run on this folder finished.
    void closeFolder();
    /// The folder's path in the status bar.
    void showFolder();
    /// Why the folder cannot be opened because another copy of the program (or another program)
    /// holds its tables; empty when none of them is held.
    static QString heldByAnotherCopy(const std::string &folder);
    void rememberFolder();
    /// A backup of the tables before a pack or a rebuild; when none can be made, the user says
    /// whether to go on without one. False: do not go on.
    bool backupBefore(Backup::Occasion occasion);
    std::string m_folder;
    QLabel *m_folderPanel = nullptr;
    void splashStatus(const char *utf8);
    /// The status panel from a UTF-8 text.
    void status(const char *utf8);
    /// A step of start-up: an error is shown (with the splash window out of its way); false
    /// when the step failed.
    template <class F> bool startStep(F &&f);
    void startMessage(bool error, const QString &caption, const QString &text);
    void rebuildIndexes();
    void packTables();
    bool RxDBGrid1KeyDown(QKeyEvent *e);
    void RxDBGrid1CellClick(int row, int column);
    void RxDBGrid1TitleBtnClick(int column);
    bool RxDBGrid1GetBtnParams(int column) const;
    void markAll(bool mark);
    void toggleMark();
    void openEditor();
    /// After a followed finding: the errors window, still open, comes to the front again.
    void backToErrors();
};

} // namespace dv
