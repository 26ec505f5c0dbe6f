// What a Table keeps while open; shared by the files that make up the Table (Table.cpp, the
// active tag and the search in TableIndex.cpp, the stored rows in TableStoredRows.cpp).
#pragma once

#include "data/DbfFile.h"
#include "data/KeyOrder.h"
#include "data/RowFilter.h"
#include "data/RowSequence.h"
#include "data/StoredNumbers.h"
#include "data/Table.h"
#include "data/TableTags.h"
#include "data/TableValueIndexes.h"

#include <string>
#include <vector>

namespace dv {

struct Table::Impl
{
    DbfFile file;
    std::string repairLoss;   ///< of the last reindex()
    std::vector<FieldDef> defs;
    std::vector<int> offsets;
    detail::StoredNumbers numbers{&file, &defs, &offsets};
    detail::RowSequence view;
    int pos = -1;
    bool eof = true;
    bool bof = true;
    std::string buf;            ///< the row being edited or inserted
    int64_t heldRecord = -1;    ///< a HeldEdit: the record whose edit is set aside in buf
    int prevPos = -1;           ///< insert: the position current before append
    int tag = -1;
    detail::KeyOrder order;                 ///< of the active tag (none: stored order)
    detail::TableTags tags;
    detail::RowFilter filter;
    detail::TableValueIndexes values;       ///< per numeric field asked for: records by value, highest

    bool passes(const char *record, bool filtered) const
    {
        if (!filtered || filter.empty)
            return true;
        return filter.matches(record + offsets[size_t(filter.field)], defs[size_t(filter.field)].length);
    }
    /// The live records whose numeric field holds value, in the active order.
    void recordsWithValue(int field, double value, std::vector<uint32_t> &out)
    {
        values.recordsWithValue(field, value, order, numbers, out);
    }
    int findInView(uint32_t rec) const { return detail::positionIn(view, order, rec); }
    void insertIntoView(uint32_t rec)
    {
        const size_t at = detail::placeIn(view, order, rec);
        pos = int(at);
        view.insert(at, rec);
    }
};

} // namespace dv
