#pragma once

#include "data/DbfFile.h"
#include "data/Field.h"
#include "data/RecordReader.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace dv::detail {

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

/// The numeric fields of an open table's stored records, as the file lays them out: what the
/// tags and the value indexes are built from.
struct StoredNumbers
{
    const DbfFile *file = nullptr;
    const std::vector<FieldDef> *defs = nullptr;
    const std::vector<int> *offsets = nullptr;

    /// The value of a numeric field of a stored record, NaN when null (or not a number).
    double valueOf(uint32_t rec, int field) const { return valueIn(file->record(rec), field); }
    double valueIn(const char *record, int field) const
    {
        double v;
        bool null;
        if (!parseStoredNumber(record + (*offsets)[size_t(field)], (*defs)[size_t(field)].length, v, null) || null)
            return kNoNumber;
        return v;
    }
};

} // namespace dv::detail
