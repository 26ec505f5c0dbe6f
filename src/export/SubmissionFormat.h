#pragma once

#include "certificate/CertificateValues.h"
#include "data/CertificateLines.h"
#include "export/ExportSettings.h"
#include "data/RecordReader.h"

#include <array>
#include <ctime>
#include <string>
#include <string_view>

namespace dv {

struct Database;
class DocumentBytes;

/// Turns the settings and the rows of a certificate into the lines of the submission file:
/// each line in code page 866 (what OemStr makes of the text in code page 1251), followed by
/// CR LF. This class only formats; walking the certificates and writing the bytes are done
/// elsewhere. document() reads the rows from their bytes and changes nothing, so several
/// threads may format certificates with one object, each with its own Hints.
class SubmissionFormat
{
public:
    /// Looks up the fields of the three tables once and, with gatherLines, gathers the lines of
    /// every certificate (without, documents read from their record look their lines up one
    /// certificate at a time, on one thread); the tables must be open and stay as they are while
    /// the object is used.
    SubmissionFormat(Database &db, const ExportSettings &settings, bool gatherLines = true);

    /// H1 to H9: the agent, the moment of writing (local time) and the number of documents.
    void header(std::string &out, int documents, const std::tm &now) const;
    /// What a thread keeps between its documents: where its look-ups of lines start, the values
    /// of the certificate at hand.
    struct Hints
    {
        CertificateValueReader::Hints lines;
        CertificateValues values;
    };
    /// D1 to D30 from the row of the certificates table whose bytes are given and whose ID is id,
    /// and the lines of that certificate in the two line tables, in stored order (as their "ID=n"
    /// filter shows them).
    void document(std::string &out, const char *record, long long id, Hints &hints) const;
    /// The same from the values of the certificate as another walk over the same tables read them.
    void document(std::string &out, const CertificateValues &values) const;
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
        std::array<int, 12> p;
        std::array<std::array<int, 2>, 3> taxes;   ///< S, K, M: computed, withheld
    };

    const ExportSettings &m_settings;
    std::string m_sender;
    RecordReader m_fields;
    mutable CertificateLines m_income, m_deductions;   // of() only when not gathered: one thread
    CertificateValueReader m_values;
    bool m_gathered = false;
    BaseFields m_base;
    std::string m_idDoc;                    // "ИдДок:", the sender and the year, in code page 866
    bool m_idDocBroken = false;             // ...holding a line break

    void document(DocumentBytes &out, const CertificateValues &v) const;
    void incomeList(DocumentBytes &out, const CertificateValues &v) const;
    void deductionList(DocumentBytes &out, const CertificateValues &v) const;
};

} // namespace dv
