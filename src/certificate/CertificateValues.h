// What the data check and the submission file both read of one certificate, read once.
#pragma once

#include "certificate/StoredAmount.h"
#include "data/CertificateLines.h"
#include "data/RecordReader.h"

#include <array>
#include <string_view>
#include <vector>

namespace dv {

class Table;

/// An income line: its record, its two codes (RecordReader::text) and its two amounts.
struct IncomeLineValues
{
    const char *record;
    std::string_view kd, ks;
    StoredAmount sd, ss;
};

/// A deduction line: its record, its code and its amount.
struct DeductionLineValues
{
    const char *record;
    std::string_view kod;
    StoredAmount sum;
};

/// A certificate's amounts and line codes as the check's rules and the submission file read them,
/// taken from the bytes once for both. An amount not in the program's form (StoredAmount) is left
/// for the reader to read from its field the long way, where it always did, so that a value that
/// is not a number fails where it always failed.
struct CertificateValues
{
    const char *record = nullptr;
    long long id = 0;
    std::vector<IncomeLineValues> income;          ///< in stored order
    std::vector<DeductionLineValues> deductions;   ///< in stored order
    std::array<StoredAmount, 12> months;           ///< SD1..SD12
    /// Per group S, K, M: the total and the taxable amount (SOBCH, SOBL, KOBCH, ...).
    std::array<std::array<StoredAmount, 2>, 3> groups;
};

/// Fills CertificateValues from the certificates table and the two line tables. Reads bytes only
/// and throws nothing; with the lines gathered, threads may share one (each with its Hints).
class CertificateValueReader
{
public:
    /// The lines are those of the income and of the deduction lines' table; they must stay as they
    /// are while the reader is used.
    CertificateValueReader(Table &base, CertificateLines &income, CertificateLines &deductions);

    /// The field indexes the values come from, for the long way.
    struct Fields
    {
        int kd, sd, ks, ss;               ///< income lines
        int kod, sum;                     ///< deduction lines
        std::array<int, 12> months;       ///< base: SD1..SD12
        std::array<std::array<int, 2>, 3> groups;
    };
    const Fields &fields() const { return m_fields; }
    const RecordReader &base() const { return m_base; }
    const RecordReader &incomeFields() const { return m_income.fields(); }
    const RecordReader &deductionFields() const { return m_deductions.fields(); }

    /// Where a thread's look-ups of the lines of its certificates start.
    struct Hints
    {
        CertificateLines::Hint income, deductions;
    };
    /// The values of the certificate whose record bytes are given and whose ID is id, its lines
    /// looked up in the gathered lines when gathered is true, else asked of the tables (one
    /// thread only).
    void read(const char *record, long long id, bool gathered, Hints &hints, CertificateValues &v) const;

private:
    RecordReader m_base;
    CertificateLines &m_income;
    CertificateLines &m_deductions;
    Fields m_fields;
};

} // namespace dv
