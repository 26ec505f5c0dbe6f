#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

class Table;

/// The lines of one certificate in a line table (income or deduction lines) as a range of stored
/// records, in the order the table's "ID=n" filter shows them: reached through the table's
/// ID -> rows map without building a filter, and read without moving the table's cursor. For
/// commands that walk every marked certificate.
class CertificateLines
{
public:
    explicit CertificateLines(Table &lines);

    /// The records of the lines of the certificate id; valid until the next call or a change of
    /// the table.
    const std::vector<uint32_t> &of(long long id);

    /// A numeric field of one of the records, as Field::asFloat reads it.
    double number(uint32_t record, int fieldIndex) const;
    /// A field of one of the records, as Field::asString reads it.
    std::string text(uint32_t record, int fieldIndex) const;
    /// The index of a field, by name as Table::fieldByName finds it.
    int field(const std::string &name) const;

private:
    Table &m_lines;
    int m_id;
    std::vector<uint32_t> m_rows;
};

} // namespace dv
