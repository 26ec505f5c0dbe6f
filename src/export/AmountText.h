#pragma once

#include "certificate/StoredAmount.h"

#include <string>
#include <string_view>

namespace dv {

// The number texts of the submission file, appended to a line without building strings in between.

/// Appends SumStr(x). An amount that is the double nearest to a number of at most two decimals
/// below 10^13 (every value a two-decimal field holds) is written straight from its cents, which
/// gives exactly the text SumStr gives; every other value goes through SumStr itself.
void appendSumStr(std::string &out, double x);

/// Appends what appendWholeText writes of the value of a canonical stored amount, from its
/// digits: the cents rounded to whole units, halves to the even neighbour.
void appendWholeOfStored(std::string &out, const StoredAmount &amount);

/// A stored whole number in the form the program writes it: blanks, then 1 to 15 digits (no
/// zero in front but a lone one) to the end of the field. Its digits are then exactly what
/// appendWholeText writes of the value the engine reads; empty for every other form.
std::string_view storedWholeText(std::string_view field);

/// Appends x taken to the nearest whole number (halves to the even neighbour) in decimal,
/// without leading zeros; never "-0".
void appendWholeText(std::string &out, double x);

} // namespace dv
