// The register window's commands on the list: opening, marking, keys, titles, the search, the
// current certificate's line filters, and the handlers of the user's commands: each asks what
// only a window asks, calls its command (commands/) and shows the result.
#include "app/TFormMain.h"

#include "ui/DbGrid.h"
#include "app/Guarded.h"
#include "ui/HelpViewer.h"
#include "ui/Text.h"
#include "ui/TextBox.h"
#include "app/TFormAbout.h"
#include "app/TFormNastr.h"
#include "data/Schema.h"

#include "app/TFormErrors.h"
#include "commands/Commands.h"
#include "data/Codepage.h"
#include "datafolder/DataFolder.h"
#include "editor/RefBook.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"
#include "app/PrintDialogs.h"
#include "app/SubmissionFolder.h"
#include "data/KeptView.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

#include <exception>

namespace dv {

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
            mark.setAsString(mark.asString() == kMarkText ? std::string(" ") : kMarkText);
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
    std::string failure;
    try {
        KeptView kept(t);
        const std::string value = mark ? kMarkText : std::string(" ");
        Field &f = t.fieldByName("MARK");
        WriteBatch batch(t);
        for (t.first(); !t.eof() && !t.isEmpty(); t.next()) {
            t.edit();
            f.setAsString(value);
            t.post();
        }
        batch.end();
        kept.restore();
    } catch (const std::exception &e) {
        failure = e.what();
    }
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
        if (!t.isEmpty() && t.fieldByName("MARK").asString() == kMarkText)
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
        KeptView kept(t, KeptView::Order);
        t.setIndexName("NAME");
        t.findNearest({text});
        kept.restore();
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

// --- the user's commands (commands/) -------------------------------------------------------------

void TFormMain::N6Click()
{
    if (!m_errors)
        return;
    guarded([this] {
        try {
            // A pending edit that is refused keeps the list as it was; a check empties it first.
            m_db.postPending();
            m_errors->clear();
            const CheckResult result = runCheckCommand(m_db, m_settingsPath, *this);
            m_errors->setLines(result.findings);
            if (result.passed)
                ui::appDialogs().inform(QStringLiteral("Результат"), QString::fromUtf8(passedCheckText(result)));
            else
                m_errors->showErrors();
        } catch (const std::exception &e) {
            ui::appDialogs().error(QString::fromUtf8(e.what()));
        }
    });
}

void TFormMain::NImportClick()
{
    if (!tablesOpen(m_db.TableBase))
        return;
    guarded([this] {
        ui::Dialogs &dialogs = ui::appDialogs();
        const QString caption = QStringLiteral("Импорт");
        m_db.postPending();
        const QStringList chosen = dialogs.chooseFiles(
            QStringLiteral("Импорт справок из файлов CSV"), QString::fromStdString(absoluteFolder(m_db.TableBase.directory())),
            QStringLiteral("Справки и, при желании, их строки доходов и вычетов (*.csv);;Все файлы (*)"));
        if (chosen.isEmpty())
            return;
        std::vector<std::string> files;
        for (const QString &f : chosen)
            files.push_back(QDir::toNativeSeparators(f).toStdString());
        ImportCommand import(m_db.TableBase, m_db.TableDohod, m_db.TableVychet, m_settingsPath, *this);
        const QString report = QString::fromStdString(import.check(files).text());
        if (!import.report().passed()) {
            dialogs.showReport(caption, report, QString());
            return;
        }
        if (!dialogs.showReport(caption, report + QStringLiteral("\nДобавить справки?"), QStringLiteral("Добавить")))
            return;
        if (const std::string failed = import.addToRegister([this] { m_db.filterLines(); }); !failed.empty()) {
            dialogs.error(QString::fromStdString(failed));
            return;
        }
        // the values put right were listed in the report before adding; a message box says the counts
        dialogs.inform(caption, QString::fromStdString(import.report().summaryText()));
        Enab();
    });
}

namespace {

/// The folder chooser of "Сформировать файл" and its question when the medium is full, through
/// the dialogs; the errors window takes the check's findings.
class SubmissionFileDialogs : public SubmissionFileQuestions
{
public:
    explicit SubmissionFileDialogs(TFormErrors &errors) : m_errors(errors) {}
    void checked(const CheckResult &check) override { m_errors.setLines(check.findings); }
    std::string folder() override
    {
        return ui::appDialogs()
            .chooseFolder(QStringLiteral("Выберите папку для создания файла"), submissionFolderOffer())
            .toStdString();
    }
    bool replaceOldFirst(const NoRoom &room) override
    {
        return ui::appDialogs().confirm(QString::fromStdString(replaceOldQuestion(room)));
    }

private:
    TFormErrors &m_errors;
};

} // namespace

void TFormMain::N15Click()
{
    if (!m_errors)
        return;
    guarded([this] {
        ui::Dialogs &dialogs = ui::appDialogs();
        if (!dialogs.confirm(QStringLiteral("Сформировать файл для всех\n\rотмеченных физических лиц ?")))
            return;
        try {
            SubmissionFileDialogs questions(*m_errors);
            const SubmissionFileResult result = runSubmissionFileCommand(m_db, m_settingsPath, *this, questions);
            using Outcome = SubmissionFileResult::Outcome;
            if (result.outcome == Outcome::CheckFailed) {
                m_errors->showErrors();
            } else if (result.outcome == Outcome::NobodyMarked) {
                dialogs.warn(QStringLiteral("Нет отмеченных физ.лиц\n\rдля формирования файла"));
            } else if (result.outcome == Outcome::Written) {
                // The file and its folder, in the status bar (until the next command) and in a message.
                const QFileInfo file(QString::fromStdString(result.path));
                const QString folder = QDir::toNativeSeparators(file.absolutePath());
                setStatus(cp::cp1251FromUtf8Lossy(
                    QStringLiteral("Сформирован файл %1 в папке %2").arg(file.fileName(), folder).toStdString()));
                dialogs.inform(QStringLiteral("Результат"),
                               QStringLiteral("Файл %1 сформирован в папке\n\r%2\n\rДокументов в файле: %3")
                                   .arg(file.fileName(), folder)
                                   .arg(result.documents));
            }
        } catch (const std::exception &e) {
            // The command has put the register back by now.
            dialogs.error(QString::fromUtf8(e.what()));
        }
    });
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
