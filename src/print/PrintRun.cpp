#include "print/PrintRun.h"

#include "data/CertificateLines.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "certificate/ValueText.h"
#include "data/IniFile.h"
#include "certificate/MarkedRows.h"
#include "print/PrintText.h"
#include "print/TReportR.h"
#include "print/TReportS.h"

#include <cmath>

namespace dv {

namespace {

std::string setting(const IniFile &ini, const char *key)
{
    return ini.readString("Settings", key, std::string());
}

bool agentIsCompany(const IniFile &ini)
{
    return ini.readBool("Settings", "UL", true);
}

/// The organisation's name, or the natural person's three names.
std::string agentName(const IniFile &ini)
{
    if (agentIsCompany(ini))
        return setting(ini, "Company");
    return setting(ini, "LName") + " " + setting(ini, "FName") + " " + setting(ini, "SName");
}

/// "INN/Kod" for an organisation, the INN alone for a natural person.
std::string agentInn(const IniFile &ini)
{
    if (agentIsCompany(ini))
        return setting(ini, "INN") + "/" + setting(ini, "Kod");
    return setting(ini, "INN");
}

/// What a run does with its report once the slots are filled: print it or show it.
using UseReport = std::function<PrintOutcome(Report &report, const std::function<void()> &setFont)>;

UseReport toPrinter(const ChoosePrint &choose)
{
    return [&choose](Report &report, const std::function<void()> &setFont) {
        return printChosen(report, choose, setFont);
    };
}

UseReport toPreview(const ShowPreview &show)
{
    return [&show](Report &report, const std::function<void()> &setFont) {
        setFont();
        show(report);
        return PrintOutcome::Previewed;
    };
}

PrintOutcome runCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                             const char *statusUtf8, const UseReport &use, const AskOverfull &ask);
PrintOutcome runRegister(Database &db, const std::string &iniPath, CommandHost &host,
                         const char *statusUtf8, const UseReport &use);

} // namespace

std::string noMarkedCertificatesText()
{
    return cp1251("Нет отмеченных физ.лиц\n\rдля печати справок");
}

std::string noMarkedRegisterText()
{
    return cp1251("Нет отмеченных физ.лиц\n\rдля печати реестра");
}

PrintOutcome printChosen(Report &report, const ChoosePrint &choose, const std::function<void()> &setFont)
{
    const int pageCount = report.countPages();
    PrintChoice choice = choose(pageCount);
    if (!choice.sink)
        return PrintOutcome::Cancelled;
    setFont();
    const int copies = choice.copies < 1 ? 1 : choice.copies;
    long long perCopy = 0;
    for (int page = 1; page <= pageCount; ++page)
        perCopy += choice.pages.isEmpty() || choice.pages.contains(page) ? 1 : 0;
    choice.sink->expectPages(perCopy * copies);
    printReport(report, *choice.sink, copies, choice.pages);
    choice.sink->finish();
    return PrintOutcome::Printed;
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
    constexpr size_t kNamed = 20;
    std::string text = cp1251("На бланке справки ") + std::to_string(kFormLineSlots) + cp1251(" строк доходов и ")
        + std::to_string(kFormLineSlots)
        + cp1251(" строк вычетов. В этих справках заполненных строк больше, строки после восьмой не будут напечатаны:");
    for (size_t i = 0; i < forms.size() && i < kNamed; ++i) {
        const OverfullForm &f = forms[i];
        text += "\n\r" + cp1251("№ ") + f.number + " " + f.name + ":";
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

PrintOutcome printRegister(Database &db, const std::string &iniPath, CommandHost &host,
                           const ChoosePrint &choose)
{
    return runRegister(db, iniPath, host, "Печать реестра о доходах . . .", toPrinter(choose));
}

PrintOutcome previewRegister(Database &db, const std::string &iniPath, CommandHost &host,
                             const ShowPreview &show)
{
    return runRegister(db, iniPath, host, "Просмотр реестра о доходах . . .", toPreview(show));
}

namespace {

/// The marked certificates (the table's mark filter is on) whose filled lines do not all fit.
std::vector<OverfullForm> overfullForms(Database &db)
{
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
    WaitScope wait(host);
    StatusScope status(host, cp1251(statusUtf8));
    MarkedRows marked(db, std::string());   // the register's order stays
    Table &base = db.TableBase;

    int count = 0;
    for (base.first(); !base.eof() && !base.isEmpty(); base.next())
        ++count;
    base.first();

    if (count != 0 && ask) {
        const std::vector<OverfullForm> overfull = overfullForms(db);
        if (!overfull.empty()) {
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
    if (count != 0) {
        TReportS report(db);
        Report &r = report.report();
        r.setLabel("LabelGNI", setting(ini, "GNI"));
        r.setLabel("LabelYear", cp1251("за ") + setting(ini, "Year") + cp1251(" год"));
        r.setLabel("LabelINN", agentInn(ini));
        r.setLabel("LabelPhone", setting(ini, "Phone"));
        r.setLabel("LabelCompany", agentName(ini));
        r.setLabel("LabelAcc", setting(ini, "Acc"));
        outcome = use(r, [&] { report.SSetFont(ini); });
    }
    marked.restore();
    return outcome;
}

PrintOutcome runRegister(Database &db, const std::string &iniPath, CommandHost &host,
                         const char *statusUtf8, const UseReport &use)
{
    WaitScope wait(host);
    StatusScope status(host, cp1251(statusUtf8));
    MarkedRows marked(db, "NSPRAV");
    Table &base = db.TableBase;

    int count = 0;
    double totalIncome = 0;
    int64_t totalTax = 0;
    for (base.first(); !base.eof() && !base.isEmpty(); base.next()) {
        ++count;
        totalIncome += base.fieldByName("SOBCH").asFloat();
        totalIncome += base.fieldByName("KOBCH").asFloat();
        totalIncome += base.fieldByName("MOBCH").asFloat();
        totalTax += wholeOf(base.fieldByName("SUD"));
        totalTax += wholeOf(base.fieldByName("KUD"));
        totalTax += wholeOf(base.fieldByName("MUD"));
    }
    base.first();

    const IniFile ini(iniPath);
    PrintOutcome outcome = PrintOutcome::NothingMarked;
    if (count != 0) {
        TReportR report(db, count);
        Report &r = report.report();
        const Date today = Date::today();
        r.setLabel("LabelYear", cp1251("сведений о доходах физических лиц за ") + setting(ini, "Year")
                                    + cp1251(" г."));
        r.setLabel("LabelRNom1", cp1251("Реестр № ") + setting(ini, "NFile") + cp1251(" от ")
                                     + TwoDigits(uint16_t(today.day)) + "." + TwoDigits(uint16_t(today.month))
                                     + "." + std::to_string(today.year));
        r.setLabel("LabelNaim", agentName(ini));
        r.setLabel("LabelINN", agentInn(ini));
        r.setLabel("LabelGNI", setting(ini, "GNI"));
        r.setLabel("LabelSum1", RSumStr(totalIncome));
        r.setLabel("LabelSum2", RIntStr(totalTax));
        r.setLabel("LabelKolRec", cp1251("Количество представленных документов: ") + std::to_string(count));
        r.setLabel("LabelChief", setting(ini, "Chief"));
        r.setLabel("LabelAcc", setting(ini, "Acc"));
        outcome = use(r, [&] { report.RSetFont(ini); });
    }
    marked.restore();
    return outcome;
}

} // namespace

} // namespace dv
