// The register window's commands on the list: opening, marking, keys, titles, the search, the
// current certificate's line filters, and the one-line handlers of the other subsystems.
#include "app/TFormMain.h"

#include "ui/DbGrid.h"
#include "app/Guarded.h"
#include "ui/HelpViewer.h"
#include "ui/Text.h"
#include "ui/TextBox.h"
#include "app/TFormAbout.h"
#include "app/TFormNastr.h"

#include "check/CheckCommand.h"
#include "check/TFormErrors.h"
#include "editor/RefBook.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"
#include "export/ExportCommand.h"
#include "import/ImportCommand.h"
#include "app/PrintDialogs.h"

#include <QKeyEvent>

namespace dv {

namespace {
const std::string kMark = "\xD6";   // "Ц"
}

// --- the certificate ------------------------------------------------------------------------------

void TFormMain::N3Click()
{
    if (!m_db.TableBase.isOpen() || m_db.TableBase.isEmpty())
        return;
    openEditor();
}

void TFormMain::openEditor()
{
    if (m_sprav)
        m_sprav->exec();
}

// --- marks ----------------------------------------------------------------------------------------

void TFormMain::N27Click()
{
    if (m_db.viewOnly)
        return;   // the keys and clicks of the grid write nothing into a folder open for viewing
    Table &t = m_db.TableBase;
    if (!t.isOpen() || t.isEmpty())
        return;
    guarded([&] {
        try {
            t.edit();
            Field &mark = t.fieldByName("MARK");
            mark.setAsString(mark.asString() == kMark ? std::string(" ") : kMark);
            t.post();
        } catch (...) {
            t.cancel();
            throw;
        }
    });
}

void TFormMain::N29Click()
{
    markAll(true);
}

void TFormMain::N30Click()
{
    markAll(false);
}

void TFormMain::markAll(bool mark)
{
    if (m_db.viewOnly)
        return;
    Table &t = m_db.TableBase;
    if (!t.isOpen())
        return;
    status("Обрабатываются данные . . .");
    beginWait();
    guarded([&] { t.checkBrowseMode(); });
    t.disableControls();
    Bookmark row = t.getBookmark();
    std::string failure;
    try {
        const std::string value = mark ? kMark : std::string(" ");
        Field &f = t.fieldByName("MARK");
        WriteBatch batch(t);
        for (t.first(); !t.eof() && !t.isEmpty(); t.next()) {
            t.edit();
            f.setAsString(value);
            t.post();
        }
        batch.end();
    } catch (const std::exception &e) {
        failure = e.what();
        t.cancel();
    }
    guarded([&] { t.gotoBookmark(row); });
    t.freeBookmark(row);
    t.enableControls();
    status("");
    endWait();
    if (!failure.empty())
        ui::appDialogs().error(QString::fromUtf8(failure));
}

// --- keys, clicks and titles of the grid ----------------------------------------------------------

bool TFormMain::RxDBGrid1KeyDown(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool empty = !m_db.TableBase.isOpen() || m_db.TableBase.isEmpty();
    const int key = e->key();
    if (mods != Qt::ShiftModifier && mods != Qt::AltModifier && mods != Qt::ControlModifier) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            N3Click();
            return true;
        }
        if (key == Qt::Key_Space) {
            if (!empty)
                N27Click();
            return true;
        }
        if (key == Qt::Key_Insert) {
            N4Click();
            return true;
        }
    } else if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_Space) {
            if (!empty) {
                N27Click();
                guarded([this] { m_db.TableBase.next(); });
            }
            return true;
        }
        if (key == Qt::Key_Delete) {
            N5Click();
            return true;
        }
    }
    return false;
}

void TFormMain::RxDBGrid1CellClick(int, int column)
{
    if (column == 0 && m_db.TableBase.isOpen() && !m_db.TableBase.isEmpty())
        N27Click();
}

void TFormMain::RxDBGrid1TitleBtnClick(int column)
{
    Table &t = m_db.TableBase;
    if (!t.isOpen())
        return;
    switch (column) {
    case 0:
        if (!t.isEmpty() && t.fieldByName("MARK").asString() == kMark)
            N30Click();
        else
            N29Click();
        break;
    case 1:
        guarded([&] { t.setIndexName("NSPRAV"); });
        break;
    case 2:
    case 3:
    case 4:
        guarded([&] { t.setIndexName("NAME"); });
        break;
    default:
        break;
    }
    m_grid->refreshTitles();
}

bool TFormMain::RxDBGrid1GetBtnParams(int column) const
{
    const std::string &index = m_db.TableBase.indexName();
    if (column >= 2 && column <= 4)
        return index == "NAME";
    if (column == 1)
        return index == "NSPRAV";
    return false;
}

// --- the search by surname ------------------------------------------------------------------------

void TFormMain::EditFindChange()
{
    Table &t = m_db.TableBase;
    if (!t.isOpen())
        return;
    const std::string text = ui::fromQLossy(m_editFind->text());
    guarded([&] {
        // One refresh of the grid and the line tables for the whole search.
        t.disableControls();
        const std::string previous = t.indexName();
        try {
            t.setIndexName("NAME");
            t.findNearest({text});
            t.setIndexName(previous);
        } catch (...) {
            try {
                t.setIndexName(previous);
            } catch (...) {
            }
            t.enableControls();
            throw;
        }
        t.enableControls();
    });
}

// --- the current certificate ----------------------------------------------------------------------

void TFormMain::SourceBaseDataChange()
{
    Table &t = m_db.TableBase;
    if (!t.isOpen())
        return;
    if (m_sprav) {
        std::string caption;
        if (t.currentRecord())
            caption = t.fieldByName("LNAME").asString() + " " + t.fieldByName("FNAME").asString() + " "
                      + t.fieldByName("SNAME").asString();
        else
            caption = "  ";
        m_sprav->setWindowTitle(ui::toQ(caption));
    }
    guarded([this] { m_db.filterLines(); });
}

// --- the other subsystems' commands ---------------------------------------------------------------

void TFormMain::N6Click()
{
    if (m_errors)
        guarded([this] { runCheckCommand(m_db, m_settingsPath, *this, ui::appDialogs(), *m_errors); });
}

void TFormMain::NImportClick()
{
    if (!tablesOpen(m_db.TableBase))
        return;
    guarded([this] {
        if (runImportCommand(m_db, m_settingsPath, *this, ui::appDialogs()))
            Enab();
    });
}

void TFormMain::N15Click()
{
    if (m_errors)
        guarded([this] { runExportCommand(m_db, m_settingsPath, *this, ui::appDialogs(), *m_errors); });
}

void TFormMain::N8Click()
{
    guarded([this] { runPrintCertificates(m_db, m_settingsPath, *this, ui::appDialogs()); });
}

void TFormMain::N7Click()
{
    guarded([this] { runPrintRegister(m_db, m_settingsPath, *this, ui::appDialogs()); });
}

void TFormMain::N8PClick()
{
    guarded([this] { runPreviewCertificates(m_db, m_settingsPath, *this, ui::appDialogs()); });
}

void TFormMain::N7PClick()
{
    guarded([this] { runPreviewRegister(m_db, m_settingsPath, *this, ui::appDialogs()); });
}

void TFormMain::N12Click()
{
    // The settings window writes what it shows when it closes: not into a folder only viewed.
    if (m_nastr && !m_db.viewOnly)
        m_nastr->exec();
}

namespace {
void openBook(TFormSpr *form, Database &db, RefBook book)
{
    if (form && tablesOpen(db.TableBase))
        guarded([&] { openReferenceBook(*form, db, book); });
}
} // namespace

void TFormMain::N14Click() { openBook(m_spr, m_db, RefBook::Documents); }
void TFormMain::N16Click() { openBook(m_spr, m_db, RefBook::Regions); }
void TFormMain::N26Click() { openBook(m_spr, m_db, RefBook::AddressElements); }
void TFormMain::N23Click() { openBook(m_spr, m_db, RefBook::Incomes); }
void TFormMain::N24Click() { openBook(m_spr, m_db, RefBook::Discounts); }
void TFormMain::N25Click() { openBook(m_spr, m_db, RefBook::Deductions); }

void TFormMain::N21Click()
{
    ui::HelpViewer::showTopic(10);
}

void TFormMain::N22Click()
{
    if (m_about)
        m_about->exec();
}

} // namespace dv
