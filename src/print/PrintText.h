// Texts of the prints: code page 1251 to QString, and the amount and whole-number texts whose
// zero is their own (empty on the certificate, "-" on the register).
#pragma once

#include "data/Field.h"

#include <QString>

#include <string>

namespace dv {

class IniFile;

/// Code page 1251 to QString (through the code page tables of the engine).
QString fromCp1251(const std::string &cp1251);
/// UTF-8 (source literals) to code page 1251; throws std::invalid_argument when 1251 cannot hold it.
std::string cp1251(const char *utf8);

/// The font family of the prints: the "Font" setting, "Arial" when it is absent or blank (the
/// settings window writes the key empty until a font is chosen).
std::string printFontFamily(const IniFile &ini);

/// The amount text of SumStr, but zeroText for a zero amount.
std::string amountText(double x, const std::string &zeroText);
/// The decimal text of n, but zeroText for zero.
std::string wholeText(long long n, const std::string &zeroText);
/// A number field taken to a whole number (halves to the even neighbour), 64-bit: an amount field
/// holds twelve places before the point, past what 32 bits hold. A null field is 0.
long long wholeOf(const Field &f);

} // namespace dv
