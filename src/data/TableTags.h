// The index tags of an open table.
#pragma once

#include "data/KeyOrder.h"
#include "data/RowSequence.h"
#include "data/Schema.h"
#include "data/StoredNumbers.h"

#include <map>
#include <vector>

namespace dv::detail {

/// Where a record stands in a sequence kept in an order, by its present key; -1 when absent.
int positionIn(const RowSequence &rows, const KeyOrder &order, uint32_t rec);
/// Where a record would go in a sequence kept in an order.
size_t placeIn(const RowSequence &rows, const KeyOrder &order, uint32_t rec);

/// Every tag of a table's schema: its key order, every live record in that order (sorted on the
/// tag's first use, then kept current as rows are posted and deleted, so that switching tags
/// costs a copy, not a sort), and a column of decoded values for each numeric key field.
class TableTags
{
public:
    /// After a load: the numeric key fields' columns from every record, the orders made anew
    /// (by setup()).
    void load(const TableSchema &schema, const StoredNumbers &numbers);
    /// After a load or a change of the active tag: the key orders of the file's layout, made when
    /// missing.
    void setup(const TableSchema &schema, const StoredNumbers &numbers);
    /// Forgets every record (the table is closed); the orders stay until the next load.
    void clear();

    size_t size() const { return m_orders.size(); }
    const KeyOrder &order(int tag) const { return m_orders[size_t(tag)]; }
    /// Every live record in the order of the tag.
    const RowSequence &rowsOf(int tag, const DbfFile &file);

    /// Whether the key of the tag differs between two images of one record (byte for byte: a
    /// number rewritten with the same value counts as changed, which only costs a move).
    bool keyDiffers(size_t tag, const char *a, const char *b) const;
    /// Where a record stands in each made tag (-1 where it is not, or where only is given and
    /// the tag's key does not change from the stored record to it), by its present key.
    std::vector<int> positions(uint32_t rec, const DbfFile &file, const char *only = nullptr) const;
    void erase(const std::vector<int> &positions);
    /// Puts the record into every made tag, or with positions only into those it was erased from.
    void insert(uint32_t rec, const std::vector<int> *positions = nullptr);
    /// In a write batch: a made tag other than keep whose key changes from before to after is
    /// dropped, to be sorted again once when next used.
    void dropChanging(int keep, const char *before, const char *after);
    /// Every tag is sorted again on its next use (after many rows were added at once).
    void dropAll();
    /// The record's values in the numeric key columns, from its stored bytes.
    void setKeyValues(uint32_t rec, const StoredNumbers &numbers);
    /// The decoded column of a numeric key field, nullptr for any other field.
    const std::vector<double> *keyColumn(int field) const;

private:
    std::vector<KeyOrder> m_orders;
    std::vector<RowSequence> m_rows;
    std::vector<char> m_built;                       ///< m_rows made (on the tag's first use)
    std::map<int, std::vector<double>> m_keyColumns;   ///< numeric key fields: value per record, NaN null
};

} // namespace dv::detail
