#include "CertificateLines.h"

#include "Field.h"
#include "Table.h"

namespace dv {

CertificateLines::CertificateLines(Table &lines) : m_lines(lines), m_id(lines.fieldByName("ID").index()) {}

const std::vector<uint32_t> &CertificateLines::of(long long id)
{
    m_lines.recordsWithValue(m_id, double(id), m_rows);
    return m_rows;
}

double CertificateLines::number(uint32_t record, int fieldIndex) const { return m_lines.numberAt(record, fieldIndex); }

std::string CertificateLines::text(uint32_t record, int fieldIndex) const { return m_lines.textAt(record, fieldIndex); }

int CertificateLines::field(const std::string &name) const { return m_lines.fieldByName(name).index(); }

} // namespace dv
