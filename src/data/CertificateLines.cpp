#include "data/CertificateLines.h"

#include "data/DbError.h"
#include "data/Field.h"
#include "data/Table.h"

#include <algorithm>
#include <cmath>

namespace dv {

CertificateLines::CertificateLines(Table &lines)
    : m_lines(lines), m_id(lines.fieldByName("ID").index()), m_fields(lines)
{
}

bool CertificateLines::gatherAll()
{
    m_keys.clear();
    m_starts.clear();
    m_records.clear();
    m_gatheredEmpty = false;
    if (!m_lines.isOpen())
        throw DbError("Таблица " + m_lines.tableName() + " не открыта");
    if (!m_lines.indexName().empty())
        return false;
    // The table's ID -> rows map already holds every live line with an ID, as runs of one ID in
    // ascending order of ID and then of record: the IDs are not read again.
    m_records.reserve(m_lines.storedRecordCount());
    m_lines.forEachValueRun(m_id, [this](double id, uint32_t first, uint32_t count) {
        if (m_keys.empty() || !(m_keys.back() == id)) {
            m_keys.push_back(id);
            m_starts.push_back(uint32_t(m_records.size()));
        }
        for (uint32_t rec = first; rec < first + count; ++rec)
            m_records.push_back(rec);
    });
    m_starts.push_back(uint32_t(m_records.size()));
    m_gatheredEmpty = m_keys.empty();
    m_hint = {};
    return true;
}

std::span<const uint32_t> CertificateLines::lookup(long long id, Hint &hint) const
{
    const double key = double(id);
    size_t i = hint.next;
    if (!(i < m_keys.size() && m_keys[i] == key)) {
        i = size_t(std::lower_bound(m_keys.begin(), m_keys.end(), key) - m_keys.begin());
        if (i == m_keys.size() || !(m_keys[i] == key))
            return {};
    }
    hint.next = i + 1;
    return {m_records.data() + m_starts[i], m_starts[i + 1] - m_starts[i]};
}

std::span<const uint32_t> CertificateLines::of(long long id)
{
    if (gathered())
        return lookup(id, m_hint);
    m_lines.recordsWithValue(m_id, double(id), m_rows);
    return m_rows;
}

const char *CertificateLines::record(uint32_t rec) const { return m_lines.storedRecord(rec); }

double CertificateLines::number(uint32_t record, int fieldIndex) const { return m_lines.numberAt(record, fieldIndex); }

std::string CertificateLines::text(uint32_t record, int fieldIndex) const { return m_lines.textAt(record, fieldIndex); }

int CertificateLines::field(const std::string &name) const { return m_lines.fieldByName(name).index(); }

} // namespace dv
