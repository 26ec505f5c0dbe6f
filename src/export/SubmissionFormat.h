#pragma once

#include "CertificateLines.h"
#include "ExportSettings.h"

#include <array>
#include <ctime>
#include <string>

namespace dv {

struct Database;
class Field;

/// Turns the settings and the rows of a certificate into the lines of the submission file:
/// each line is built in code page 1251, converted by OemStr and followed by CR LF.
/// This class only formats; walking the certificates and writing the bytes are done elsewhere.
class SubmissionFormat
{
public:
    /// Looks up the fields of the three tables once; the tables must be open.
    SubmissionFormat(Database &db, const ExportSettings &settings);

    /// H1 to H9: the agent, the moment of writing (local time) and the number of documents.
    void header(std::string &out, int documents, const std::tm &now) const;
    /// D1 to D30 from the current row of the certificates table, whose ID is id, and the lines
    /// of that certificate in the two line tables, in stored order (as their "ID=n" filter shows them).
    void document(std::string &out, long long id);
    /// The closing line "===".
    void trailer(std::string &out) const;

    /// "DD.MM.YYYY".
    static std::string dateText(int day, int month, int year);

private:
    struct BaseFields
    {
        Field *nsprav, *ds, *inn, *gni, *lname, *fname, *sname, *docum, *seria, *dr, *status,
            *mesto, *naim, *sn, *sv;
        std::array<Field *, 10> address;
        std::array<Field *, 12> p, sd;
        std::array<std::array<Field *, 4>, 3> groups;   ///< S, K, M: total, taxable, computed, withheld
    };

    const ExportSettings &m_settings;
    std::string m_sender;
    CertificateLines m_income, m_deductions;
    BaseFields m_base;
    int m_kd, m_sdLine, m_ks, m_ss;         // income lines
    int m_kod, m_sum;                       // deduction lines
    std::string m_line;                     // the line being built, reused

    void incomeList(std::string &list, long long id);
    void deductionList(std::string &list, long long id);
};

} // namespace dv
