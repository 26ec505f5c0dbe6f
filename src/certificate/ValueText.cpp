#include "certificate/ValueText.h"
#include "data/Codepage.h"
#include "data/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace dv {

// RoundDec needs the product x * 10^n exact: a double has 53 significant bits and 5^n needs
// 3 bits for n = 1, 5 for n = 2 (up to 10 for n = 4), so a 64-bit significand holds it.
static_assert(LDBL_MANT_DIG >= 64, "RoundDec needs an extended long double (64-bit significand)");

namespace {

/// The whole number nearest to y, halves to the even neighbour.
long double roundHalfEven(long double y)
{
    const long double f = std::floor(y);
    const long double diff = y - f; // exact: f and y lie within one unit of each other
    if (diff > 0.5L)
        return f + 1;
    if (diff < 0.5L)
        return f;
    return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

/// 10^n for n >= 0 as a long double; exact up to n = 27.
long double powerOfTen(int n)
{
    long double p = 1;
    for (int i = 0; i < n && std::isfinite(p); ++i)
        p *= 10;
    return p;
}

constexpr long double kTwoTo63 = 9223372036854775808.0L;
constexpr double kTwoTo53 = 9007199254740992.0;

} // namespace

std::string OemStr(const std::string &s)
{
    return cp::cp866From1251(s);
}

bool IsBlank(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > 32)
            return false;
    return true;
}

bool IsBlank(const std::string &s)
{
    return IsBlank(std::string_view(s));
}

std::string TwoDigits(uint16_t n)
{
    std::string t = std::to_string(n);
    return t.size() == 1 ? "0" + t : t;
}

double RoundDec(double x, int16_t n)
{
    if (!std::isfinite(x))
        return x;
    if (n < 0) {
        // Rounding to tens, hundreds, ...: scale down, round, scale back up.
        const long double p = powerOfTen(-int(n));
        if (!std::isfinite(p))
            return 0.0 * x;
        const long double r = roundHalfEven(x / p);
        return double(r * p);
    }
    const long double p = powerOfTen(n);
    const long double y = static_cast<long double>(x) * p;
    if (!std::isfinite(y) || std::fabs(y) >= kTwoTo63)
        return x; // already whole at this scale
    const long double r = roundHalfEven(y);
    if (std::fabs(r) < kTwoTo53 && n <= 22)
        return double(r) / double(p); // both exact as doubles: one correctly rounded division
    return double(r / p);
}

std::string GeneralText(double x)
{
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return x < 0 ? "-INF" : "INF";
    if (x == 0)
        return "0";

    // 15 significant digits, correctly rounded: d.dddddddddddddde±XX
    const std::string text = numtext::scientific(std::fabs(x), 14);
    std::string digits;
    const char *p = text.c_str();
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out = x < 0 ? "-" : "";
    if (exponent < -5 || exponent >= 15) {
        out += digits[0];
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
        return out;
    }
    if (exponent >= 0) {
        const size_t whole = size_t(exponent) + 1;
        if (digits.size() <= whole)
            out += digits + std::string(whole - digits.size(), '0');
        else
            out += digits.substr(0, whole) + "." + digits.substr(whole);
    } else {
        out += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    return out;
}

std::string SumStr(double x)
{
    // The text is worked out once: a whole amount gets ".00", one with a single decimal "0".
    if (x == 0)
        return "0.00";
    std::string t = GeneralText(x);
    if (x == std::nearbyint(x))
        return t + ".00";
    if (RoundDec(x, 1) == x)
        return t + "0";
    return t;
}

std::string_view LastWordView(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    if (b == e)
        return {};
    const size_t blank = s.rfind(' ', e - 1);
    if (blank == std::string_view::npos || blank < b)
        return s.substr(b, e - b);
    return s.substr(blank + 1, e - blank - 1);
}

std::string LastWord(const std::string &s)
{
    return std::string(LastWordView(s));
}

} // namespace dv
