#pragma once

#include "data/Date.h"
#include "data/NumberText.h"
#include "data/Schema.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The bytes of one field of a record: checking them, reading them as values and writing values
// into them. Shared by Field, the table's grid accessors, the file loader and the key order.
namespace dv::codec {

/// True when every byte is a blank or a NUL (a null field).
bool isBlank(const char *p, int len);
/// The text without trailing blanks and NULs.
std::string trimmed(const char *p, int len);

/// Parses a stored number: blanks around, an optional sign, digits with at most one '.'.
/// All blanks (or NULs) give isNull. False for anything else.
bool parseStored(const char *p, int len, double &value, bool &isNull);
/// Parses a number the user or a program gave as text: like parseStored, a ',' also serves as
/// the decimal point, and digit groups may be parted by one blank or no-break space ("1 000,50").
/// False for an empty or malformed text.
bool parseText(std::string_view text, double &value);
/// The shortest text of a stored (valid) number: "5", "12.5", "-3"; "" for null.
std::string numberDisplay(const char *p, int len);
/// Writes value right-aligned with the given decimals (halves to even on the exact binary value,
/// always a point, whatever the locale). False when the value is not finite or its whole part does not fit.
bool formatNumber(double value, int len, int decimals, char *out);

/// A number field that an earlier build wrote with a decimal comma ("   4200,00"): rewrites the
/// bytes in place in the dBASE form ("   4200.00") and returns true. False, bytes untouched, for
/// anything else (a valid number, a blank, or bytes that are no number even with the comma).
bool mendCommaNumber(char *p, int len, int decimals);
/// Whether mendCommaNumber would rewrite these bytes; they stay as they are.
bool isCommaNumber(const char *p, int len, int decimals);

/// A logical byte: 1 true (T t Y y), 0 false (F f N n), -1 null (? blank NUL), -2 invalid.
inline int logicalValue(char c)
{
    switch (c) {
    case 'T': case 't': case 'Y': case 'y':
        return 1;
    case 'F': case 'f': case 'N': case 'n':
        return 0;
    case '?': case ' ': case '\0':
        return -1;
    default:
        return -2;
    }
}

/// Whether the stored bytes of a numeric field are a number or blank, as the file loader checks
/// them. Inline: the loader runs it on every number of every record.
inline bool validStoredNumber(const char *p, int len)
{
    const auto pad = [](char c) { return c == ' ' || c == '\0'; };
    const char *b = p, *e = p + len;
    // Numbers stand right-aligned in wide fields: the leading blanks go eight at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ull;
    uint64_t word;
    while (e - b >= 8 && (std::memcpy(&word, b, 8), word == kBlanks))
        b += 8;
    while (b < e && pad(*b))
        ++b;
    while (e > b && pad(e[-1]))
        --e;
    return b == e || numtext::wellFormed(b, e);
}

/// Checks the stored bytes of a field as the file loader does. Character fields are always valid.
inline bool validStored(FieldType type, const char *p, int len)
{
    switch (type) {
    case FieldType::Character:
        return true;
    case FieldType::Numeric:
        return validStoredNumber(p, len);
    case FieldType::Date: {
        if (len != 8)
            return false;
        Date d;
        return Date::fromDbf(p, d);
    }
    case FieldType::Logical:
        return len == 1 && logicalValue(p[0]) != -2;
    }
    return false;
}

/// Whether the field is null as stored.
bool isNullStored(const FieldDef &def, const char *p);
/// The display text of a field: see Field::displayText.
std::string displayText(const FieldDef &def, const char *p);
/// The value of a numeric field as stored, 0 for null. Character fields are parsed (0 when blank).
double numberValue(const FieldDef &def, const char *p, bool &ok);

} // namespace dv::codec
