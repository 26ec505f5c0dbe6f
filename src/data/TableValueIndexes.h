// The value indexes of an open table: which live records hold a value, and the highest value.
#pragma once

#include "data/KeyOrder.h"
#include "data/StoredNumbers.h"
#include "data/ValueRuns.h"

#include <map>
#include <utility>
#include <vector>

namespace dv::detail {

/// Per numeric field, made on first use and then kept current as rows are posted and deleted:
/// the field's value -> live records map (the filter "FIELD=value" and the walks over every
/// certificate's lines use it) and the highest live value (new IDs and numbers come from it).
class TableValueIndexes
{
public:
    void clear();

    /// The value -> records map of a field, made from every live record on its first use.
    ValueRuns &index(int field, const StoredNumbers &numbers);
    /// The live records whose field holds value, in order's order (stored order when inactive).
    void recordsWithValue(int field, double value, const KeyOrder &order, const StoredNumbers &numbers,
                          std::vector<uint32_t> &out);
    /// The highest live value of a field, NaN when none has one: one pass at the first call (from
    /// its map or its key column when there is one), then kept current.
    double highest(int field, const StoredNumbers &numbers, const std::vector<double> *keyColumn);

    /// The field values a record has in the maps, taken before it is rewritten.
    std::vector<std::pair<int, double>> mappedValues(uint32_t rec, const StoredNumbers &numbers) const;
    /// After the record was rewritten: its entries move where its values changed.
    void rewritten(uint32_t rec, const std::vector<std::pair<int, double>> &before, const StoredNumbers &numbers);
    void added(uint32_t rec, const StoredNumbers &numbers);
    void removed(uint32_t rec, const StoredNumbers &numbers);
    /// Whether a highest value is kept (a rewrite then needs the record's image before).
    bool keepsHighest() const { return !m_highest.empty(); }
    /// Keeps the highest values current as a live row's image goes from before to after (either
    /// may be null: an insert, a delete). A lowered highest value is forgotten, found again when
    /// next asked for.
    void trackHighest(const char *before, const char *after, const StoredNumbers &numbers);

private:
    std::map<int, ValueRuns> m_indexes;
    std::map<int, double> m_highest;

    double findHighest(int field, const StoredNumbers &numbers, const std::vector<double> *keyColumn) const;
};

} // namespace dv::detail
