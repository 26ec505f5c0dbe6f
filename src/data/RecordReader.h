#pragma once

#include "data/Date.h"
#include "data/Schema.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace dv {

class Table;

/// Reads the fields of stored records straight from their bytes, with the values Field's readers
/// give for the current row: for commands that walk many rows. It changes nothing and moves
/// nothing, so walks on several threads may share one. Valid while the table stays open as it is.
class RecordReader
{
public:
    explicit RecordReader(const Table &table);

    /// A character field as Field::asString reads it (blanks and NULs at the end dropped), as a
    /// view into the record.
    std::string_view text(const char *record, int field) const
    {
        const char *p = record + m_offsets[size_t(field)];
        size_t n = size_t(m_defs[size_t(field)].length);
        // Eight at a time while all eight are blanks or NULs (a byte or'ed with 0x20 is 0x20).
        constexpr uint64_t kBlanks = 0x2020202020202020ULL;
        for (uint64_t word; n >= 8; n -= 8) {
            std::memcpy(&word, p + n - 8, 8);
            if ((word | kBlanks) != kBlanks)
                break;
        }
        while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
            --n;
        return {p, n};
    }
    /// A numeric field as Field::asFloat reads it: 0 for null; DbError when it is not a number.
    double number(const char *record, int field) const;
    /// Field::isNull.
    bool isNull(const char *record, int field) const;
    /// A logical field as Field::asBoolean reads it.
    bool boolean(const char *record, int field) const;
    /// A date field as Field::asDate reads it.
    Date date(const char *record, int field) const;

private:
    const Table &m_table;
    std::vector<FieldDef> m_defs;
    std::vector<int> m_offsets;   ///< from the start of the record (the deletion flag included)
};

namespace detail {
/// What parseStoredNumber does after the blanks in front: [b, e) starts with no blank.
bool parseStoredNumberFrom(const char *p, int length, const char *b, const char *e, double &value, bool &null);
} // namespace detail

/// A stored number "[blanks][sign]digits[.digits][blanks]" as the engine reads it; false when it
/// is not a number. null tells a field of blanks (value 0).
inline bool parseStoredNumber(const char *p, int length, double &value, bool &null)
{
    // Numbers stand right-aligned in their field: the blanks in front go eight at a time.
    const char *b = p, *e = p + length;
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    while (e - b >= 8) {
        uint64_t word;
        std::memcpy(&word, b, 8);
        if (word != kBlanks) {
            // The blanks before the first other byte of the word go too.
            if constexpr (std::endian::native == std::endian::little)
                b += std::countr_zero(word ^ kBlanks) / 8;
            break;
        }
        b += 8;
    }
    return detail::parseStoredNumberFrom(p, length, b, e, value, null);
}

} // namespace dv
