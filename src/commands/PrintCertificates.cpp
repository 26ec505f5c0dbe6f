/*
 * Printing and previewing wrap their callback as a UseReport and share one run. It narrows the
 * register to the marked rows, counts them, puts forms with too many lines to the caller, and only
 * then builds the report, fills its labels and hands it to the callback. Each walk over the table
 * ends by going back to the first row, where the next stage starts. The table's former view comes
 * back after the callback has returned.
 */
#include "commands/PrintCertificates.h"

#include "commands/PrintAgent.h"
#include "data/CertificateLines.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "certificate/MarkedRows.h"
#include "print/PrintText.h"
#include "print/TReportS.h"

#include <cmath>

namespace dv {

namespace {

/// The marked certificates (the table's mark filter is on) whose filled lines do not all fit.
std::vector<OverfullForm> overfullForms(Database &db)
{
    // Walks the marked rows and leaves the table on its first row again. The ID field is looked up
    // once and read anew on each row; its value comes as a double and is rounded to the nearest
    // integer, so that a tiny fraction cannot shift it to a neighbouring certificate when the
    // lines are counted.
    std::vector<OverfullForm> forms;
    Table &base = db.TableBase;
    CertificateLines income(db.TableDohod), deductions(db.TableVychet);
    Field &id = base.fieldByName("ID");
    for (base.first(); !base.eof() && !base.isEmpty(); base.next()) {
        const FilledLineCount lines = countFilledLines(income, deductions, std::llround(id.asFloat()));
        if (!lines.fitsForm())
            forms.push_back({base.fieldByName("NSPRAV").displayText(),
                             base.fieldByName("LNAME").asString() + " " + base.fieldByName("FNAME").asString() + " "
                                 + base.fieldByName("SNAME").asString(),
                             lines});
    }
    base.first();
    return forms;
}

PrintOutcome runCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                             const char *statusUtf8, const UseReport &use, const AskOverfull &ask)
{
    // These scopes clear the wait cursor and the status on every way out, the early return and
    // exceptions included.
    WaitScope wait(host);
    StatusScope status(host, cp1251(statusUtf8));
    MarkedRows marked(db, std::string());   // the register's order stays
    Table &base = db.TableBase;

    int count = 0;
    for (base.first(); !base.eof() && !base.isEmpty(); base.next())
        ++count;
    base.first();

    // Without an ask callback the forms are not examined at all, and the run goes on as if the
    // answer had been yes.
    if (count != 0 && ask) {
        const std::vector<OverfullForm> overfull = overfullForms(db);
        if (!overfull.empty()) {
            // The wait cursor is lifted while the question is open. It is put back on both ways
            // out, also when ask throws, so that begin and end stay paired with the WaitScope
            // above.
            host.endWait();
            bool goOn = false;
            try {
                goOn = ask(overfullFormsText(overfull));
            } catch (...) {
                host.beginWait();
                throw;
            }
            host.beginWait();
            if (!goOn) {
                marked.restore();
                return PrintOutcome::Cancelled;
            }
        }
    }

    const IniFile ini(iniPath);
    PrintOutcome outcome = PrintOutcome::NothingMarked;
    // With nothing marked no report is built and the callback is not called, so the outcome stays
    // NothingMarked.
    if (count != 0) {
        TReportS report(db);
        Report &r = report.report();
        r.setLabel("LabelGNI", agentSetting(ini, "GNI"));
        r.setLabel("LabelYear", cp1251("за ") + agentSetting(ini, "Year") + cp1251(" год"));
        r.setLabel("LabelINN", agentInn(ini));
        r.setLabel("LabelPhone", agentSetting(ini, "Phone"));
        r.setLabel("LabelCompany", agentName(ini));
        r.setLabel("LabelAcc", agentSetting(ini, "Acc"));
        // The font is passed as a step for the callback to run, because printing sets it only
        // after a sink was chosen, while a preview sets it just before showing. The step refers to
        // the local report and must not be kept beyond this call.
        outcome = use(r, [&] { report.SSetFont(ini); });
    }
    marked.restore();
    return outcome;
}

} // namespace

std::string noMarkedCertificatesText()
{
    return cp1251("Нет отмеченных физ.лиц\n\rдля печати справок");
}

PrintOutcome printCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                               const ChoosePrint &choose, const AskOverfull &ask)
{
    return runCertificates(db, iniPath, host, "Печать справок . . .", toPrinter(choose), ask);
}

PrintOutcome previewCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                                 const ShowPreview &show, const AskOverfull &ask)
{
    return runCertificates(db, iniPath, host, "Просмотр справок . . .", toPreview(show), ask);
}

std::string overfullFormsText(const std::vector<OverfullForm> &forms)
{
    // Limits the length of the warning: of 23 forms the first 20 are named and the last line says
    // 3 more.
    constexpr size_t kNamed = 20;
    std::string text = cp1251("На бланке справки ") + std::to_string(kFormLineSlots) + cp1251(" строк доходов и ")
        + std::to_string(kFormLineSlots)
        + cp1251(" строк вычетов. В этих справках заполненных строк больше, строки после восьмой не будут напечатаны:");
    for (size_t i = 0; i < forms.size() && i < kNamed; ++i) {
        const OverfullForm &f = forms[i];
        text += "\n\r" + cp1251("№ ") + f.number + " " + f.name + ":";
        // A kind is mentioned only when its count is above the slots, so a form with exactly as
        // many lines as slots adds nothing for it. The comma appears only when both kinds are
        // over.
        if (f.lines.income > kFormLineSlots)
            text += cp1251(" строк доходов ") + std::to_string(f.lines.income);
        if (f.lines.income > kFormLineSlots && f.lines.deductions > kFormLineSlots)
            text += ",";
        if (f.lines.deductions > kFormLineSlots)
            text += cp1251(" строк вычетов ") + std::to_string(f.lines.deductions);
    }
    if (forms.size() > kNamed)
        text += "\n\r" + cp1251("и ещё справок: ") + std::to_string(forms.size() - kNamed);
    return text;
}

} // namespace dv
