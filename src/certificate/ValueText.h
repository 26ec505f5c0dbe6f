#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// Value formatting helpers of the submission file, the data check and the prints.
// Texts are code page 1251, one byte per character.

/// The text converted to the OEM code page 866, of the same length (see cp::cp866From1251).
std::string OemStr(const std::string &s);
/// True when s is empty or holds only characters with codes 0 to 32.
bool IsBlank(const std::string &s);
bool IsBlank(std::string_view s);
/// Decimal text with a leading "0" when it has one digit: 7 -> "07", 2001 -> "2001".
std::string TwoDigits(uint16_t n);
/// x rounded to n decimals, halves to even, decided on the exact product of the stored double.
double RoundDec(double x, int16_t n);
/// The amount text: "150.00", "12.50", "0.25", "12.345", "0.00"; "." as separator always.
std::string SumStr(double x);
/// The last blank-separated word after trimming codes 0 to 32 at both ends; "" when nothing is left.
std::string LastWord(const std::string &s);
/// LastWord as a view into s.
std::string_view LastWordView(std::string_view s);

/// G(x) of SumStr: 15 significant digits, no exponent for 1e-5 <= |x| < 1e15, trailing zeros of
/// the fraction removed, "0" for zero.
std::string GeneralText(double x);

} // namespace dv
