// Folder editor/: editing a certificate: the certificate editor (TFormSprav), its tax page
// (TaxCalc), the totals board, the calculator, the reference books (TFormSpr) and taking the user
// to a finding's field. This file: the editor, titled with the person's name ("Физ.лицо" →
// "Открыть справку", Enter or a double click in the register).
#pragma once

#include "editor/TaxCalc.h"

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace dv {

struct Database;
class DbError;
class Table;
class TFormSpr;
class TFormTbl;
namespace ui {
class DbComboEdit;
class DbEdit;
}

/// The certificate editor: one certificate of the register (TableBase's current row) with its
/// income and deduction lines, on four pages. Every control is bound to the register's data
/// sources; the window owns no table. Created once and reused (the last page stays active).
///
/// The register window sets the caption (SourceBaseDataChange: LNAME FNAME SNAME joined by
/// blanks) and calls exec(). The editor owns the totals board: a window shown beside a modal
/// dialog must be its child to take input. Controls carry object names for tests: the field name of their
/// field ("INN", "LNAME", "SD1", "SOBCH", ...), "EditFind", "GridDohod", "GridVychet", "P1".."P12",
/// the buttons by their handler name without "Click" ("BtnFirst", "BtnDef", "BtnObch", ...),
/// the pages "TabSheet1".."TabSheet4", the page control "PageControl1".
class TFormSprav : public QDialog
{
    Q_OBJECT
public:
    /// settingsPath: the settings file "Dorvesta.ini" (see settingsFilePath); it can be set
    /// later when the program directory is known only at the register's first show.
    TFormSprav(Database &db, const std::string &settingsPath, TFormSpr &refBook,
               QWidget *parent = nullptr);
    ~TFormSprav() override;

    void setSettingsPath(const std::string &path);
    const std::string &settingsPath() const { return m_settingsPath; }
    TaxCalc &taxCalc() { return m_tax; }
    TFormTbl &board() { return *m_board; }
    QTabWidget *pages() const { return m_pages; }

    // Handlers, public so that the register window and tests can run them as the user would.
    /// Button "Первый": the register's first certificate in the editor.
    void BtnFirstClick();
    /// Button "Предыдущий", PageUp: the previous certificate.
    void BtnPrevClick();
    /// Button "Следующий", PageDown: the next certificate.
    void BtnNextClick();
    /// Button "Последний": the last certificate.
    void BtnLastClick();
    /// The box "Поиск по фамилии" (typing, or its search button): the nearest certificate by name.
    void EditFindChange();
    /// Button "Сохранить по умолчанию": asks, then keeps this certificate's inspectorate,
    /// document, address, status, place and months for new certificates (section "Default").
    void BtnDefClick();
    /// Button "Калькулятор", F3: the calculator.
    void BtnCalcClick();
    /// Button "Табло", F4: the totals board beside the editor, refreshed.
    void BtnTblClick();
    /// The page "Налоги" is entered: the tax amounts computed again from the lines (TaxCalc).
    void TabSheet4Enter();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Ui;
    Database &m_db;
    std::string m_settingsPath;
    TFormSpr &m_refBook;
    TFormTbl *m_board = nullptr;
    TaxCalc m_tax;
    QTabWidget *m_pages = nullptr;
    Ui *m_ui = nullptr;

    void buildToolBar();
    void buildPageRecipient();
    void buildPageIncome();
    void buildPageDeduction();
    void buildPageTax();
    void FormShow();
    /// Every box read-only while the folder is open for viewing (Database::viewOnly).
    void applyViewOnly();
    bool FormClose();               ///< false when a pending row could not be posted
    bool FormKeyDown(QKeyEvent *e); ///< true when the key is consumed
    bool FormKeyPress(QKeyEvent *e);
    void DBEdit2Change();
    void exitStep(ui::DbEdit *box, bool seria);
    void lookupBox(ui::DbComboEdit *box, int which);
    void lookupGrid(int grid);
    void restoreSelection();
    /// Ins and Ctrl+Del in a line grid (0 income, 1 deductions); true when handled.
    bool lineKeys(int grid, QKeyEvent *e);
    /// Gives a line being inserted the current certificate's ID.
    void giveLineOwner(Table &lines);
    /// An open cell editor of a line grid hands its text to the line.
    void commitGridEditor();
    void afterMove();
    /// Runs a step, showing an engine error; false when it failed.
    static bool guarded(const std::function<void()> &step);
    static void showEngineError(const DbError &e);
    /// Every command starts here: the text pending in any bound box or cell editor goes into its
    /// field and the rows being edited are posted (Database::postPending); false, with the
    /// engine's message shown and nothing moved, when a value is refused or cannot be written.
    bool takePendingInput();
    /// Runs a step that changes the tables; when it fails, cancels what it left being edited or
    /// inserted (every table back in Browse) and shows the engine's message.
    bool changing(const std::function<void()> &step);
};

} // namespace dv
