#pragma once

#include <string>

namespace dv {

// The number texts of the submission file, appended to a line without building strings in between.

/// Appends SumStr(x). An amount that is the double nearest to a number of at most two decimals
/// below 10^13 (every value a two-decimal field holds) is written straight from its cents, which
/// gives exactly the text SumStr gives; every other value goes through SumStr itself.
void appendSumStr(std::string &out, double x);

/// Appends x taken to the nearest whole number (halves to the even neighbour) in decimal,
/// without leading zeros; never "-0".
void appendWholeText(std::string &out, double x);

} // namespace dv
