#pragma once

#include "data/RecordReader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace dv {

class Table;

/// The lines of one certificate in a line table (income or deduction lines) as a range of stored
/// records, in the order the table's "ID=n" filter shows them, read without moving the table's
/// cursor. For commands that walk every marked certificate.
///
/// By default each certificate's lines are asked of the table's ID -> rows map. gatherAll() reads
/// the ID of every line once and keeps the records grouped by certificate instead: then a
/// certificate's lines are one range of that array, found without a hash look-up, and the look-up
/// (lookup()) changes nothing, so several threads may use it at once. The gathered form is what
/// the table holds at the call: it is dropped with the object and must not outlive a change of
/// the table.
class CertificateLines
{
public:
    explicit CertificateLines(Table &lines);

    /// Groups every line by its certificate (one pass over the table's records). False, with
    /// nothing gathered, when the table shows its rows in the order of a tag: then of() keeps
    /// asking the table.
    bool gatherAll();
    bool gathered() const { return !m_keys.empty() || m_gatheredEmpty; }

    /// The records of the lines of the certificate id; valid until the next call or a change of
    /// the table.
    std::span<const uint32_t> of(long long id);
    /// Where lookup() starts: the next certificate after the one found last, as walks in the
    /// order of the certificates' IDs find them at once.
    struct Hint
    {
        size_t next = 0;
    };
    /// of() once gathered, without changing the object (hint belongs to the caller).
    std::span<const uint32_t> lookup(long long id, Hint &hint) const;

    /// The bytes of one of the records, for fields().
    const char *record(uint32_t rec) const;
    const RecordReader &fields() const { return m_fields; }

    /// A numeric field of one of the records, as Field::asFloat reads it.
    double number(uint32_t record, int fieldIndex) const;
    /// A field of one of the records, as Field::asString reads it.
    std::string text(uint32_t record, int fieldIndex) const;
    /// The index of a field, by name as Table::fieldByName finds it.
    int field(const std::string &name) const;

private:
    Table &m_lines;
    int m_id;
    RecordReader m_fields;
    std::vector<uint32_t> m_rows;      ///< of(): the table's answer for one certificate
    // The gathered form: the distinct IDs ascending, where each one's records start in m_records
    // (one more entry at the end), and the records of every line grouped by ID.
    std::vector<double> m_keys;
    std::vector<uint32_t> m_starts;
    std::vector<uint32_t> m_records;
    bool m_gatheredEmpty = false;
    Hint m_hint;
};

} // namespace dv
