#pragma once

#include "data/CertificateLines.h"
#include "export/ExportSettings.h"
#include "data/RecordReader.h"

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace dv {

struct Database;

/// Turns the settings and the rows of a certificate into the lines of the submission file:
/// each line in code page 866 (what OemStr makes of the text in code page 1251), followed by
/// CR LF. This class only formats; walking the certificates and writing the bytes are done
/// elsewhere. document() reads the rows from their bytes and changes nothing, so several
/// threads may format certificates with one object, each with its own Hints.
class SubmissionFormat
{
public:
    /// Looks up the fields of the three tables once and gathers the lines of every certificate;
    /// the tables must be open and stay as they are while the object is used.
    SubmissionFormat(Database &db, const ExportSettings &settings);

    /// H1 to H9: the agent, the moment of writing (local time) and the number of documents.
    void header(std::string &out, int documents, const std::tm &now) const;
    /// Where a thread's look-ups of the lines of its certificates start.
    struct Hints
    {
        CertificateLines::Hint income, deductions;
    };
    /// D1 to D30 from the row of the certificates table whose bytes are given and whose ID is id,
    /// and the lines of that certificate in the two line tables, in stored order (as their "ID=n"
    /// filter shows them).
    void document(std::string &out, const char *record, long long id, Hints &hints) const;
    /// The closing line "===".
    void trailer(std::string &out) const;
    /// Whether document() may run on several threads: the lines are gathered.
    bool threadSafe() const { return m_gathered; }

    /// "DD.MM.YYYY".
    static std::string dateText(int day, int month, int year);

private:
    struct BaseFields
    {
        int nsprav, ds, inn, gni, lname, fname, sname, docum, seria, dr, status, mesto, naim, sn, sv;
        std::array<int, 10> address;
        std::array<int, 12> p, sd;
        std::array<std::array<int, 4>, 3> groups;   ///< S, K, M: total, taxable, computed, withheld
    };

    const ExportSettings &m_settings;
    std::string m_sender;
    RecordReader m_fields;
    mutable CertificateLines m_income, m_deductions;   // of() only when not gathered: one thread
    bool m_gathered = false;
    BaseFields m_base;
    int m_kd, m_sdLine, m_ks, m_ss;         // income lines
    int m_kod, m_sum;                       // deduction lines
    std::string m_idDoc;                    // "ИдДок:", the sender and the year, in code page 866
    bool m_idDocBroken = false;             // ...holding a line break

    void incomeList(std::string &out, long long id, Hints &hints) const;
    void deductionList(std::string &out, long long id, Hints &hints) const;
};

} // namespace dv
