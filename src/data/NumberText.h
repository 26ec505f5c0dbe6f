#pragma once

#include <string>
#include <string_view>

// Numbers as text, in one place per direction.
//
// File bytes (tables, the settings file, the submission file, printed texts, the tool's output):
// std::to_chars / std::from_chars, which never read the C library's locale, so the bytes are the
// same under Russian regional settings (decimal comma) as anywhere else. The decimal separator in
// these bytes is always the point.
//
// What the user reads (boxes, grid cells, the totals board, the calculator, messages) shows the
// decimal separator of the regional settings instead: the comma under Russian settings. What the
// user types may use either separator (parse with alsoPoint ',').
namespace dv::numtext {

/// "%.*f": decimals digits after the point, the exact binary value rounded half to even.
std::string fixed(double value, int decimals);
/// "%.*g": at most `significant` significant digits, no trailing zeros.
std::string general(double value, int significant);
/// "%.*e": one digit, the point, `decimals` digits, "e", the sign and at least two exponent digits.
std::string scientific(double value, int decimals);

/// The decimal separator of the user's regional settings: the C library's LC_NUMERIC, which the
/// program takes from the environment at start-up (QApplication does). ',' under ru_RU.UTF-8.
/// Only for texts the user reads, never for file bytes.
char regionalSeparator();
/// Takes the regional settings from the environment (setlocale(LC_ALL, "")), as QApplication does
/// at the start of the program: the command line tool calls it so that every command runs as it
/// would in the program, and the bytes it writes are proved not to depend on them.
void useRegionalSettings();
/// A number text with the point ("12.5", "-3") as the user reads it: the regional separator.
std::string shown(std::string pointText);
/// A value in the general form the user reads: at most 15 significant digits, no trailing zeros,
/// no thousands separators, the regional separator; "0" for zero (also -0).
std::string shownGeneral(double value);

/// Parses "[sign]digits[.digits]" in [b, e) (no blanks): at least one digit, at most one decimal
/// separator, which is the point or `alsoPoint` (pass '.' for the point alone). False when malformed.
bool parse(const char *b, const char *e, double &value, char alsoPoint = '.');
/// Whether [b, e) is well formed for parse. Inline: the file loader checks every stored number.
inline bool wellFormed(const char *b, const char *e, char alsoPoint = '.')
{
    if (b < e && (*b == '+' || *b == '-'))
        ++b;
    int digits = 0;
    bool seenPoint = false;
    for (; b < e; ++b) {
        if (*b >= '0' && *b <= '9')
            ++digits;
        else if ((*b == '.' || *b == alsoPoint) && !seenPoint)
            seenPoint = true;
        else
            return false;
    }
    return digits > 0;
}

} // namespace dv::numtext
