#include "print/TReportR.h"

#include "data/Database.h"
#include "data/IniFile.h"
#include "print/PrintText.h"

namespace dv {

std::string RSumStr(double x)
{
    return amountText(x, "-");
}

std::string RIntStr(int64_t n)
{
    return wholeText(n, "-");
}

TReportR::TReportR(Database &db, int markedCount)
    : m_db(db), m_data(db.TableBase), m_markedCount(markedCount)
{
    m_report.title = cp1251("Реестр сведений о доходах физ. лиц");
    m_report.setData(&m_data);
    buildRegisterForm(m_report);
    m_report.beforePrint = [this] { ReportRBeforePrint(); };
    m_report.startPage = [this] { ReportRStartPage(); };
    m_report.findBand(BandKind::Detail)->beforePrint = [this] { DetailBandBeforePrint(); };
}

void TReportR::RSetFont(const IniFile &ini)
{
    m_report.setFontFamily(printFontFamily(ini));
}

void TReportR::ReportRBeforePrint()
{
    m_pageRows = 0;
    m_overallRows = 0;
}

void TReportR::ReportRStartPage()
{
    m_pageRows = 0;
}

void TReportR::DetailBandBeforePrint()
{
    const int n = ++m_pageRows;
    ++m_overallRows;
    // A last row counted 19th to 30th on the first page, or 32nd to 43rd on a later one, opens
    // the next page, where the summary follows it. The counts are the engine's: a row that
    // overflows is counted on the page it left, and the page it opens counts from 0.
    const int limit = m_report.pageNumber() == 1 ? 18 : 31;
    if (limit < n && n < limit + 13 && m_overallRows == m_markedCount)
        m_report.newPage();

    Table &base = m_db.TableBase;
    const auto amount = [&](const char *f) { return base.fieldByName(f).asFloat(); };
    const auto whole = [&](const char *f) { return wholeOf(base.fieldByName(f)); };
    m_report.setLabel("LabelSOBCH", RSumStr(amount("SOBCH") + amount("KOBCH") + amount("MOBCH")));
    m_report.setLabel("LabelSUd", RIntStr(whole("SUD") + whole("KUD") + whole("MUD")));
}

} // namespace dv
