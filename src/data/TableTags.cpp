/*
 * Keeps, for each tag, the live records sorted by its key, and for each numeric key field a column
 * of decoded numbers. load() fills the columns and discards the orders, setup() makes orders that
 * point into those columns, and rowsOf() sorts a tag when it is first asked for. Searches compare
 * a record by its present key, so a rewrite must take positions() and erase() while the old key
 * still stands, and call insert() after setKeyValues() has stored the new one. Tags not yet built
 * are skipped by these updates, as their later sort reads the current records.
 */
#include "data/TableTags.h"

#include <algorithm>
#include <cstring>

namespace dv::detail {

namespace {

/// A key field's column of n records, with room reserved for a quarter more: the rows a session
/// appends (Ins, an import) then grow it in place instead of copying it on the first append
/// after a load. The room is address space only until rows fill it.
void sizeColumn(std::vector<double> &values, size_t n)
{
    // Emptied before reserve(), so that no old values are copied into new memory. For 4000 records
    // the room is 4000 + 1000 + 1024 = 6024.
    values.clear();
    values.reserve(n + n / 4 + 1024);
    values.resize(n, kNoNumber);
}

} // namespace

int positionIn(const RowSequence &rows, const KeyOrder &o, uint32_t rec)
{
    // Looks at one candidate, the first row not less than rec. This holds only if the order tells
    // any two records apart and the rows are sorted by their present keys.
    const size_t at = rows.partitionPoint([&o, rec](uint32_t a) { return o.less(a, rec); });
    return at < rows.size() && rows[at] == rec ? int(at) : -1;
}

size_t placeIn(const RowSequence &rows, const KeyOrder &o, uint32_t rec)
{
    return rows.partitionPoint([&o, rec](uint32_t a) { return o.less(a, rec); });
}

void TableTags::load(const TableSchema &schema, const StoredNumbers &numbers)
{
    m_keyColumns.clear();
    for (const TagDef &tag : schema.tags)
        for (const std::string &name : tag.fields) {
            // A field used by several tags gets a single column, as the map is keyed by field
            // number.
            const int f = schema.fieldIndex(name);
            if (f >= 0 && schema.fields[size_t(f)].type == FieldType::Numeric)
                m_keyColumns[f];
        }
    // a table opened without its rows has none to decode
    const uint32_t n = numbers.file->keepsRecords() ? numbers.file->recordCount() : 0;
    // Deleted records are decoded too, so that the record number is the index into the column.
    for (auto &[field, values] : m_keyColumns) {
        sizeColumn(values, n);
        for (uint32_t i = 0; i < n; ++i)
            values[i] = numbers.valueOf(i, field);
    }
    // An empty list is the sign for setup() to build the orders again.
    m_orders.clear();
}

void TableTags::setup(const TableSchema &schema, const StoredNumbers &numbers)
{
    // Equal counts mean the orders are already made; a change of the active tag then costs nothing
    // here.
    if (m_orders.size() == schema.tags.size())
        return;
    m_orders.clear();
    for (const TagDef &tag : schema.tags) {
        std::vector<KeyPart> parts;
        for (const std::string &name : tag.fields) {
            const int f = schema.fieldIndex(name);
            KeyPart p;
            p.offset = (*numbers.offsets)[size_t(f)];
            p.length = (*numbers.defs)[size_t(f)].length;
            p.numeric = (*numbers.defs)[size_t(f)].type == FieldType::Numeric;
            // The address stays good while other columns are added, because std::map does not move
            // its elements. It ends when load() or clear() empties the map.
            if (p.numeric)
                p.values = &m_keyColumns[f];
            parts.push_back(p);
        }
        m_orders.emplace_back();
        m_orders.back().set(numbers.file, std::move(parts));
    }
    // Sequences sorted by earlier orders are void, so every tag starts unbuilt.
    m_rows.assign(schema.tags.size(), {});
    m_built.assign(schema.tags.size(), 0);
}

void TableTags::clear()
{
    // The sizes stay, matching m_orders, which is not emptied here.
    m_rows.assign(m_rows.size(), {});
    m_built.assign(m_built.size(), 0);
    m_keyColumns.clear();
}

const RowSequence &TableTags::rowsOf(int t, const DbfFile &file)
{
    // Gathers the live records in stored order, sorts them by the tag's key and sets the flag
    // last, so a failure on the way leaves the tag unbuilt.
    if (!m_built[size_t(t)]) {
        std::vector<uint32_t> rows;
        const uint32_t n = file.recordCount();
        rows.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            if (!file.isDeleted(i))
                rows.push_back(i);
        m_orders[size_t(t)].sort(rows);
        m_rows[size_t(t)].assign(rows);
        m_built[size_t(t)] = 1;
    }
    return m_rows[size_t(t)];
}

bool TableTags::keyDiffers(size_t t, const char *a, const char *b) const
{
    for (const KeyPart &p : m_orders[t].parts())
        if (std::memcmp(a + p.offset, b + p.offset, size_t(p.length)) != 0)
            return true;
    return false;
}

// If two tags are built and just the first one's key changes, the result is like {17, -1}; erase()
// and insert() then leave the second alone.
std::vector<int> TableTags::positions(uint32_t rec, const DbfFile &file, const char *only) const
{
    std::vector<int> positions(m_rows.size(), -1);
    for (size_t t = 0; t < m_rows.size(); ++t) {
        if (!m_built[t] || (only && !keyDiffers(t, file.record(rec), only)))
            continue;
        positions[t] = positionIn(m_rows[t], m_orders[t], rec);
    }
    return positions;
}

void TableTags::erase(const std::vector<int> &positions)
{
    for (size_t t = 0; t < m_rows.size(); ++t)
        if (m_built[t] && positions[t] >= 0)
            m_rows[t].erase(size_t(positions[t]));
}

// The place is found by the record's key at this moment, so the new values must already be stored.
void TableTags::insert(uint32_t rec, const std::vector<int> *positions)
{
    for (size_t t = 0; t < m_rows.size(); ++t) {
        if (!m_built[t] || (positions && (*positions)[t] < 0))
            continue;
        RowSequence &rows = m_rows[t];
        rows.insert(placeIn(rows, m_orders[t], rec), rec);
    }
}

// Dropping a tag replaces a move per written row by one later sort; the tag in keep is left for
// the caller to maintain.
void TableTags::dropChanging(int keep, const char *before, const char *after)
{
    for (size_t t = 0; t < m_rows.size(); ++t)
        if (m_built[t] && int(t) != keep && keyDiffers(t, before, after)) {
            m_rows[t].clear();
            m_built[t] = 0;
        }
}

void TableTags::dropAll()
{
    // Clearing the flags is enough: rowsOf() overwrites the old rows before it returns them.
    std::fill(m_built.begin(), m_built.end(), 0);
}

void TableTags::setKeyValues(uint32_t rec, const StoredNumbers &numbers)
{
    for (auto &[field, values] : m_keyColumns) {
        // Record 12 in a column of 10 grows it to 13; entries 10 and 11 stay kNoNumber until they
        // are set.
        if (values.size() <= rec)
            values.resize(size_t(rec) + 1, kNoNumber);
        values[rec] = numbers.valueOf(rec, field);
    }
}

// The pointer is good until the next load() or clear().
const std::vector<double> *TableTags::keyColumn(int field) const
{
    const auto it = m_keyColumns.find(field);
    return it == m_keyColumns.end() ? nullptr : &it->second;
}

} // namespace dv::detail
