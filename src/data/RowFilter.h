#pragma once

#include "data/Schema.h"

#include <string>

namespace dv::detail {

/// A parsed row filter: FIELD=number or FIELD='text'. A number on a numeric field compares by
/// value (a blank field never matches); otherwise the field's text without trailing blanks must
/// equal the given text.
struct RowFilter
{
    bool empty = true;
    int field = -1;
    bool byNumber = false;
    double number = 0;
    std::string text;

    /// DbError for a text that is not such a filter or names no field of the schema.
    static RowFilter parse(const std::string &text, const TableSchema &schema, const std::string &tableName);
    bool matches(const char *fieldBytes, int length) const;
};

} // namespace dv::detail
