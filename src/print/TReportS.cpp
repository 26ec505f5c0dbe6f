#include "TReportS.h"

#include "Database.h"
#include "Format.h"
#include "IniFile.h"
#include "PrintText.h"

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

    // Income lines 1-4 fill the left half of the block, 5-8 the right half; the slots of lines
    // the individual does not have stay empty.
    const long long id = static_cast<long long>(base.fieldByName("ID").asFloat());
    Table &dohod = m_db.TableDohod;
    selectLines(dohod, id);
    bool more = !dohod.isEmpty();
    for (int s : {1, 2, 3, 4, 6, 7, 8, 9}) {
        const std::string n = std::to_string(s);
        r.setLabel("LabelKD" + n, more ? dohod.fieldByName("KD").asString() : std::string());
        r.setLabel("LabelSD" + n, more ? SSumStr(dohod.fieldByName("SD").asFloat()) : std::string());
        r.setLabel("LabelKS" + n, more ? dohod.fieldByName("KS").asString() : std::string());
        r.setLabel("LabelSS" + n, more ? SSumStr(dohod.fieldByName("SS").asFloat()) : std::string());
        if (more) {
            dohod.next();
            more = !dohod.eof();
        }
    }

    for (int m = 1; m <= 12; ++m)
        r.setLabel("LabelM" + std::to_string(m), SSumStr(base.fieldByName("SD" + std::to_string(m)).asFloat()));

    Table &vychet = m_db.TableVychet;
    selectLines(vychet, id);
    more = !vychet.isEmpty();
    for (int s : {2, 3, 5, 6, 8, 9, 11, 12}) {
        const std::string n = std::to_string(s);
        r.setLabel("LabelKod" + n, more ? vychet.fieldByName("KOD").asString() : std::string());
        r.setLabel("LabelSum" + n, more ? SSumStr(vychet.fieldByName("SUM").asFloat()) : std::string());
        if (more) {
            vychet.next();
            more = !vychet.eof();
        }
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
