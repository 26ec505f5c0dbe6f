/*
 * Printing and previewing the register share one run that differs only in the status text and the
 * UseReport it is given. The run walks the marked rows once for their count and totals, goes back
 * to the first row, and then builds the report with those figures in its labels. The callback
 * decides when the font is set and where the report goes, and its outcome is returned after the
 * table's view is restored.
 */
#include "commands/PrintRegister.h"

#include "commands/PrintAgent.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "certificate/ValueText.h"
#include "data/IniFile.h"
#include "certificate/MarkedRows.h"
#include "print/PrintText.h"
#include "print/TReportR.h"

namespace dv {

namespace {

PrintOutcome runRegister(Database &db, const std::string &iniPath, CommandHost &host,
                         const char *statusUtf8, const UseReport &use)
{
    WaitScope wait(host);
    StatusScope status(host, cp1251(statusUtf8));
    // The index name puts the marked rows in certificate-number order; the certificate print
    // passes an empty string here to keep the register's own order.
    MarkedRows marked(db, "NSPRAV");
    Table &base = db.TableBase;

    // Summed before the report exists, because TReportR takes the count when it is constructed and
    // the totals go into labels. Each row adds three income fields as doubles and three tax fields
    // as whole numbers: SUD 130, KUD 0 and MUD 65 add 195 to totalTax.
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
    // An empty selection skips the report and the callback, so no register with zero totals comes
    // out.
    if (count != 0) {
        TReportR report(db, count);
        Report &r = report.report();
        // Taken once, so that day, month and year belong to the same date even around midnight.
        const Date today = Date::today();
        r.setLabel("LabelYear", cp1251("сведений о доходах физических лиц за ") + agentSetting(ini, "Year")
                                    + cp1251(" г."));
        r.setLabel("LabelRNom1", cp1251("Реестр № ") + agentSetting(ini, "NFile") + cp1251(" от ")
                                     + TwoDigits(uint16_t(today.day)) + "." + TwoDigits(uint16_t(today.month))
                                     + "." + std::to_string(today.year));
        r.setLabel("LabelNaim", agentName(ini));
        r.setLabel("LabelINN", agentInn(ini));
        r.setLabel("LabelGNI", agentSetting(ini, "GNI"));
        r.setLabel("LabelSum1", RSumStr(totalIncome));
        r.setLabel("LabelSum2", RIntStr(totalTax));
        r.setLabel("LabelKolRec", cp1251("Количество представленных документов: ") + std::to_string(count));
        r.setLabel("LabelChief", agentSetting(ini, "Chief"));
        r.setLabel("LabelAcc", agentSetting(ini, "Acc"));
        // RSetFont is left to the callback: a cancelled print dialog never reaches it. The lambda
        // refers to the local report, so it is valid only during this call.
        outcome = use(r, [&] { report.RSetFont(ini); });
    }
    marked.restore();
    return outcome;
}

} // namespace

std::string noMarkedRegisterText()
{
    return cp1251("Нет отмеченных физ.лиц\n\rдля печати реестра");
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

} // namespace dv
