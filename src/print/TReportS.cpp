#include "print/TReportS.h"

#include "data/Database.h"
#include "certificate/FilledLines.h"
#include "certificate/ValueText.h"
#include "data/IniFile.h"
#include "print/PrintText.h"

#include <string>

namespace dv {

std::string SSumStr(double x)
{
    return amountText(x, std::string());
}

std::string SIntStr(int64_t n)
{
    return wholeText(n, std::string());
}

TReportS::TReportS(Database &db) : m_db(db), m_data(db.TableBase)
{
    m_report.title = cp1251("Справка о доходах  физ. лица");
    m_report.setData(&m_data);
    m_detail = &m_report.addBand(BandKind::Detail, "DetailBand1", m_report.page.printableHeight());
    m_detail->forceNewPage = true;
    m_detail->beforePrint = [this] { DetailBand1BeforePrint(); };
    buildCertificateForm(*m_detail);
}

void TReportS::SSetFont(const IniFile &ini)
{
    m_report.setFontFamily(printFontFamily(ini));
}

namespace {

/// Day, month and year slots of a date; all empty for a blank date.
void setDate(Report &r, const Date &d, const char *day, const char *month, const char *year)
{
    const bool blank = d.isNull();
    r.setLabel(day, blank ? std::string() : TwoDigits(uint16_t(d.day)));
    r.setLabel(month, blank ? std::string() : TwoDigits(uint16_t(d.month)));
    r.setLabel(year, blank ? std::string() : std::to_string(d.year));
}

/// Points a line table at one certificate's lines and goes to the first of them.
void selectLines(Table &lines, long long id)
{
    if (!lines.filtered())
        lines.setFiltered(true);
    lines.setFilter(Database::idFilter(id));
    lines.first();
}

} // namespace

void TReportS::DetailBand1BeforePrint()
{
    Table &base = m_db.TableBase;
    Report &r = m_report;
    setDate(r, base.fieldByName("DR").asDate(), "LabelDRD", "LabelDRM", "LabelDRY");

    for (int m = 1; m <= 12; ++m) {
        const std::string n = std::to_string(m);
        r.setLabel("LabelP" + n, base.fieldByName("P" + n).asBoolean() ? "X" : n);
    }

    // The filled lines in stored order: lines 1-4 fill the left half of the block, 5-8 the right
    // half; the slots after the last filled line stay empty. A blank line takes no slot, so a
    // line added after blank ones is printed.
    const long long id = static_cast<long long>(base.fieldByName("ID").asFloat());
    Table &dohod = m_db.TableDohod;
    selectLines(dohod, id);
    static constexpr int kIncomeSlots[kFormLineSlots] = {1, 2, 3, 4, 6, 7, 8, 9};
    int slot = 0;
    for (; slot < kFormLineSlots && !dohod.isEmpty() && !dohod.eof(); dohod.next()) {
        const std::string kd = dohod.fieldByName("KD").asString();
        const std::string ks = dohod.fieldByName("KS").asString();
        const double sd = dohod.fieldByName("SD").asFloat();
        const double ss = dohod.fieldByName("SS").asFloat();
        if (!incomeLineFilled(kd, sd, ks, ss))
            continue;
        const std::string n = std::to_string(kIncomeSlots[slot++]);
        r.setLabel("LabelKD" + n, kd);
        r.setLabel("LabelSD" + n, SSumStr(sd));
        r.setLabel("LabelKS" + n, ks);
        r.setLabel("LabelSS" + n, SSumStr(ss));
    }
    for (; slot < kFormLineSlots; ++slot) {
        const std::string n = std::to_string(kIncomeSlots[slot]);
        for (const char *label : {"LabelKD", "LabelSD", "LabelKS", "LabelSS"})
            r.setLabel(label + n, std::string());
    }

    for (int m = 1; m <= 12; ++m)
        r.setLabel("LabelM" + std::to_string(m), SSumStr(base.fieldByName("SD" + std::to_string(m)).asFloat()));

    Table &vychet = m_db.TableVychet;
    selectLines(vychet, id);
    static constexpr int kDeductionSlots[kFormLineSlots] = {2, 3, 5, 6, 8, 9, 11, 12};
    slot = 0;
    for (; slot < kFormLineSlots && !vychet.isEmpty() && !vychet.eof(); vychet.next()) {
        const std::string kod = vychet.fieldByName("KOD").asString();
        const double sum = vychet.fieldByName("SUM").asFloat();
        if (!deductionLineFilled(kod, sum))
            continue;
        const std::string n = std::to_string(kDeductionSlots[slot++]);
        r.setLabel("LabelKod" + n, kod);
        r.setLabel("LabelSum" + n, SSumStr(sum));
    }
    for (; slot < kFormLineSlots; ++slot) {
        const std::string n = std::to_string(kDeductionSlots[slot]);
        r.setLabel("LabelKod" + n, std::string());
        r.setLabel("LabelSum" + n, std::string());
    }

    struct Total { const char *label, *field; bool whole; };
    static constexpr Total totals[] = {
        {"LabelSObch", "SOBCH", false}, {"LabelSObl", "SOBL", false},
        {"LabelSIsch", "SISCH", true},  {"LabelSUd", "SUD", true},
        {"LabelKObch", "KOBCH", false}, {"LabelKObl", "KOBL", false},
        {"LabelKIsch", "KISCH", true},  {"LabelKUd", "KUD", true},
        {"LabelMObch", "MOBCH", false}, {"LabelMObl", "MOBL", false},
        {"LabelMIsch", "MISCH", true},  {"LabelMUd", "MUD", true},
        {"LabelSN", "SN", true},        {"LabelSV", "SV", true},
    };
    for (const Total &t : totals) {
        const Field &f = base.fieldByName(t.field);
        // Whole-number slots take the stored amount rounded, halves to the even neighbour.
        r.setLabel(t.label, t.whole ? SIntStr(wholeOf(f)) : SSumStr(f.asFloat()));
    }

    setDate(r, base.fieldByName("DS").asDate(), "LabelDSD", "LabelDSM", "LabelDSY");
}

} // namespace dv
