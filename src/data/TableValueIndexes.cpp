/*
 * Answers which live records hold a number in a field, and what the field's highest live number
 * is. Both are worked out per field on first request and cached, then adjusted row by row through
 * rewritten(), added(), removed() and trackHighest(). Building a value map also fills in the
 * highest value, and a search for the highest uses an existing map before it walks the records.
 * The maps are keyed by value, so the caller must take mappedValues() before a rewrite and call
 * removed() while the record still has its old numbers.
 */
#include "data/TableValueIndexes.h"

#include <algorithm>
#include <cmath>

namespace dv::detail {

void TableValueIndexes::clear()
{
    m_indexes.clear();
    m_highest.clear();
}

ValueRuns &TableValueIndexes::index(int field, const StoredNumbers &numbers)
{
    auto it = m_indexes.find(field);
    if (it != m_indexes.end())
        return it->second;
    // Deleted records are left out; null values are added like the others, so each live record has
    // an entry to remove later.
    ValueRuns::Builder builder;
    const DbfFile &file = *numbers.file;
    const uint32_t n = file.recordCount();
    for (uint32_t i = 0; i < n; ++i)
        if (!file.isDeleted(i))
            builder.add(i, numbers.valueOf(i, field));
    // The reference stays good when other fields are added, as std::map does not move its
    // elements.
    ValueRuns &idx = m_indexes[field] = builder.finish();
    // The pass has seen every live value: the highest of them comes for free.
    m_highest[field] = idx.highest();
    return idx;
}

void TableValueIndexes::recordsWithValue(int field, double value, const KeyOrder &order, const StoredNumbers &numbers,
                                         std::vector<uint32_t> &out)
{
    out.clear();
    index(field, numbers).appendRecords(value, out);
    // Sorted afterwards, since the map knows nothing of the active tag.
    if (order.active())
        std::sort(out.begin(), out.end(), [&order](uint32_t a, uint32_t b) { return order.less(a, b); });
}

double TableValueIndexes::highest(int field, const StoredNumbers &numbers, const std::vector<double> *keyColumn)
{
    // A stored NaN counts as an answer too, so a field without values is not searched again on
    // each call.
    auto it = m_highest.find(field);
    if (it == m_highest.end())
        it = m_highest.emplace(field, findHighest(field, numbers, keyColumn)).first;
    return it->second;
}

double TableValueIndexes::findHighest(int field, const StoredNumbers &numbers, const std::vector<double> *keyColumn) const
{
    double best = kNoNumber;
    const auto consider = [&best](double v) {
        // Written as a negation because best starts as NaN: 5 <= NaN is false, so 5 is taken, and
        // a later 3 is refused since 3 <= 5.
        if (!std::isnan(v) && !(v <= best))
            best = v;
    };
    const DbfFile &file = *numbers.file;
    const uint32_t n = file.recordCount();
    // Cheapest source first: the map's highest needs no pass, the key column a pass without
    // parsing, and the last branch decodes every live record.
    if (auto idx = m_indexes.find(field); idx != m_indexes.end()) {
        consider(idx->second.highest());
    } else if (keyColumn) {
        for (uint32_t i = 0; i < n; ++i)
            if (!file.isDeleted(i))
                consider((*keyColumn)[i]);
    } else {
        for (uint32_t i = 0; i < n; ++i)
            if (!file.isDeleted(i))
                consider(numbers.valueOf(i, field));
    }
    return best;
}

// Covers just the fields that have a map, the ones rewritten() must correct.
std::vector<std::pair<int, double>> TableValueIndexes::mappedValues(uint32_t rec, const StoredNumbers &numbers) const
{
    std::vector<std::pair<int, double>> values;
    for (const auto &[field, idx] : m_indexes)
        values.emplace_back(field, numbers.valueOf(rec, field));
    return values;
}

void TableValueIndexes::rewritten(uint32_t rec, const std::vector<std::pair<int, double>> &before,
                                  const StoredNumbers &numbers)
{
    for (const auto &[field, old] : before) {
        const double now = numbers.valueOf(rec, field);
        // NaN never equals NaN, so a null that stays null needs its own test or it would be
        // removed and added again.
        if (!(old == now || (std::isnan(old) && std::isnan(now)))) {
            // The old value is needed to find the entry, as the record itself already holds the
            // new one.
            m_indexes[field].remove(rec, old);
            m_indexes[field].add(rec, now);
        }
    }
}

void TableValueIndexes::added(uint32_t rec, const StoredNumbers &numbers)
{
    for (auto &[field, idx] : m_indexes)
        idx.add(rec, numbers.valueOf(rec, field));
}

// Reads the values from the record, so it must run while they are still those the maps were given.
void TableValueIndexes::removed(uint32_t rec, const StoredNumbers &numbers)
{
    for (auto &[field, idx] : m_indexes)
        idx.remove(rec, numbers.valueOf(rec, field));
}

// With a highest of 50, a row going from 50 to 60 raises it to 60, from 30 to 40 changes nothing,
// and from 50 to 40 forgets it. A delete makes now NaN, so losing a 50 also forgets it, even if
// another row has 50 as well: the next highest() finds it again.
void TableValueIndexes::trackHighest(const char *before, const char *after, const StoredNumbers &numbers)
{
    for (auto it = m_highest.begin(); it != m_highest.end();) {
        const double old = before ? numbers.valueIn(before, it->first) : kNoNumber;
        const double now = after ? numbers.valueIn(after, it->first) : kNoNumber;
        if (now > it->second || (std::isnan(it->second) && !std::isnan(now)))
            it->second = now;
        else if (old == it->second && !(now >= old)) {
            // erase() already gives the next element, so the step at the end of the loop must be
            // skipped.
            it = m_highest.erase(it);
            continue;
        }
        ++it;
    }
}

} // namespace dv::detail
