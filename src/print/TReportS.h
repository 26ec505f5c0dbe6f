// The certificate report: the official income certificate form, one page per marked individual.
#pragma once

#include "print/Report.h"
#include "print/ReportData.h"

#include <cstdint>
#include <string>

namespace dv {

struct Database;
class IniFile;

/// Amount text of the certificate: SumStr, but empty for zero.
std::string SSumStr(double x);
/// Whole-number text of the certificate: empty for zero.
std::string SIntStr(int64_t n);

class TReportS
{
public:
    /// The form over db.TableBase (whose filter and order the caller sets).
    explicit TReportS(Database &db);

    Report &report() { return m_report; }
    ReportBand &DetailBand1() { return *m_detail; }

    /// Sets the family of the "Font" setting (default "Arial") on every text element.
    void SSetFont(const IniFile &ini);
    /// Fills the row slots from the current row of TableBase and its lines: the first eight
    /// filled lines of each kind (incomeLineFilled, deductionLineFilled) in stored order.
    void DetailBand1BeforePrint();

private:
    Database &m_db;
    TableReportData m_data;
    Report m_report;
    ReportBand *m_detail = nullptr;
};

/// Lays out the form's boxes, captions and slots on its detail band.
void buildCertificateForm(ReportBand &band);

} // namespace dv
