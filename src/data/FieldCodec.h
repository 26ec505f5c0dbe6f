#pragma once

#include "Date.h"
#include "Schema.h"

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
int logicalValue(char c);

/// Checks the stored bytes of a field as the file loader does. Character fields are always valid.
bool validStored(FieldType type, const char *p, int len);

/// Whether the field is null as stored.
bool isNullStored(const FieldDef &def, const char *p);
/// The display text of a field: see Field::displayText.
std::string displayText(const FieldDef &def, const char *p);
/// The value of a numeric field as stored, 0 for null. Character fields are parsed (0 when blank).
double numberValue(const FieldDef &def, const char *p, bool &ok);

} // namespace dv::codec
