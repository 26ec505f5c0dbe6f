// An amount as the program stores it, read from its text without the general number reader.
#pragma once

#include <cstdint>
#include <string_view>

namespace dv {

/// A stored amount in the form the program writes it: blanks, then digits (no zero in front but
/// a lone one, at most 13 of them), '.', two digits, to the end of the field. Its text is then
/// exactly what the submission file writes of the value the engine reads from it, and that value
/// is the double nearest to its cents over 100, so neither needs the number reader. canonical is
/// false for every other form (a sign, other decimals, another writer's padding), which goes the
/// long way: the text and value are then not set.
struct StoredAmount
{
    std::string_view text;   ///< without the blanks in front
    double value = 0;        ///< what RecordReader::number reads of the field
    bool canonical = false;
    bool zero = false;       ///< "0.00"
};
/// field: the field's text as RecordReader::text gives it (blanks and NULs at the end dropped).
StoredAmount storedAmount(std::string_view field);

} // namespace dv
