#include "CertificateLines.h"

#include "DbError.h"
#include "Field.h"
#include "Table.h"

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
    // The live records with an ID in stored order, and the runs of one ID among them (the lines
    // of a certificate usually lie together).
    struct Run
    {
        double id;
        uint32_t start, count;
    };
    const uint32_t n = m_lines.storedRecordCount();
    const FieldDef &def = m_lines.fieldDef(m_id);
    const int offset = m_lines.fieldOffset(m_id);
    std::vector<uint32_t> stored;
    stored.reserve(n);
    std::vector<Run> runs;
    for (uint32_t rec = 0; rec < n; ++rec) {
        const char *r = m_lines.storedRecord(rec);
        if (r[0] == '*')
            continue;
        double id = 0;
        bool null = false;
        if (!parseStoredNumber(r + offset, def.length, id, null) || null)
            continue;   // no certificate's line, as the ID filter sees it
        if (runs.empty() || !(runs.back().id == id))
            runs.push_back({id, uint32_t(stored.size()), 0});
        ++runs.back().count;
        stored.push_back(rec);
    }
    const auto before = [](const Run &a, const Run &b) { return a.id < b.id || (a.id == b.id && a.start < b.start); };
    if (std::is_sorted(runs.begin(), runs.end(), before)) {
        m_records = std::move(stored);
    } else {
        std::sort(runs.begin(), runs.end(), before);
        m_records.reserve(stored.size());
        for (const Run &run : runs)
            m_records.insert(m_records.end(), stored.begin() + run.start, stored.begin() + run.start + run.count);
        stored = {};
    }
    uint32_t at = 0;
    for (const Run &run : runs) {
        if (m_keys.empty() || !(m_keys.back() == run.id)) {
            m_keys.push_back(run.id);
            m_starts.push_back(at);
        }
        at += run.count;
    }
    m_starts.push_back(at);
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
