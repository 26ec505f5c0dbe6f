// The register report: the list of the marked certificates handed to the tax inspectorate,
// with the totals and the signature block.
#pragma once

#include "print/Report.h"
#include "print/ReportData.h"

#include <cstdint>
#include <string>

namespace dv {

struct Database;
class IniFile;

/// Amount text of the register: SumStr, but "-" for zero.
std::string RSumStr(double x);
/// Whole-number text of the register: "-" for zero.
std::string RIntStr(int64_t n);

class TReportR
{
public:
    /// The register over db.TableBase; markedCount is the number of rows it prints (the last
    /// row is recognised by it).
    TReportR(Database &db, int markedCount);

    Report &report() { return m_report; }

    /// Sets the family of the "Font" setting (default "Arial") on every text element.
    void RSetFont(const IniFile &ini);

    void ReportRBeforePrint();
    void ReportRStartPage();
    /// The page-break rule for the last row and the row's two computed cells.
    void DetailBandBeforePrint();

private:
    Database &m_db;
    TableReportData m_data;
    Report m_report;
    int m_markedCount;
    int m_pageRows = 0;      ///< rows counted on the current page
    int m_overallRows = 0;   ///< rows counted in this printing
};

/// Lays out the four bands of the register.
void buildRegisterForm(Report &report);

} // namespace dv
