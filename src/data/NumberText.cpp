#include "data/NumberText.h"

#include <charconv>
#include <clocale>
#include <cstdint>

namespace dv::numtext {

namespace {

enum class Form { Fixed, General, Scientific };

std::string toText(double value, Form form, int precision)
{
    // Enough for the widest fixed text of a double (309 whole digits) with any precision we use.
    char buf[400];
    const auto fmt = form == Form::Fixed     ? std::chars_format::fixed
                     : form == Form::General ? std::chars_format::general
                                             : std::chars_format::scientific;
    const auto r = std::to_chars(buf, buf + sizeof buf, value, fmt, precision);
    if (r.ec != std::errc())
        return {};
    return std::string(buf, r.ptr);
}

bool isSeparator(char c, char alsoPoint) { return c == '.' || c == alsoPoint; }

} // namespace

std::string fixed(double value, int decimals) { return toText(value, Form::Fixed, decimals); }

std::string general(double value, int significant) { return toText(value, Form::General, significant); }

std::string scientific(double value, int decimals) { return toText(value, Form::Scientific, decimals); }

char regionalSeparator()
{
    const char *point = std::localeconv()->decimal_point;
    return point && point[0] != '\0' && point[1] == '\0' ? point[0] : '.';
}

void useRegionalSettings() { std::setlocale(LC_ALL, ""); }

std::string shown(std::string pointText)
{
    const char separator = regionalSeparator();
    if (separator != '.')
        for (char &c : pointText)
            if (c == '.')
                c = separator;
    return pointText;
}

std::string shownGeneral(double value)
{
    if (value == 0)
        return "0";
    return shown(general(value, 15));
}

bool parse(const char *b, const char *e, double &value, char alsoPoint)
{
    if (!wellFormed(b, e, alsoPoint))
        return false;
    bool negative = false;
    if (*b == '+' || *b == '-') {
        negative = *b == '-';
        ++b;
    }
    // Up to 15 significant digits the integer mantissa is exact, and one division by an exact
    // power of ten rounds correctly: the same double as a full decimal conversion, much faster.
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    uint64_t mantissa = 0;
    int digits = 0;
    bool afterPoint = false, fast = true;
    for (const char *q = b; q < e; ++q) {
        if (isSeparator(*q, alsoPoint)) {
            afterPoint = true;
            continue;
        }
        if (mantissa == 0 && *q == '0' && !afterPoint)
            continue;
        if (++digits > 15) {
            fast = false;
            break;
        }
        mantissa = mantissa * 10 + uint64_t(*q - '0');
    }
    if (fast) {
        // Zeros after the point before the first significant digit still count as decimals.
        int decimals = 0;
        bool seen = false;
        for (const char *q = b; q < e; ++q) {
            if (isSeparator(*q, alsoPoint))
                seen = true;
            else if (seen)
                ++decimals;
        }
        if (decimals <= 22) {
            const double v = double(mantissa) / powers[decimals];
            value = negative && v != 0 ? -v : v;
            return true;
        }
    }
    char buf[96];
    size_t n = 0;
    for (const char *q = b; q < e; ++q) {
        if (n + 1 >= sizeof buf)
            return false;
        buf[n++] = isSeparator(*q, alsoPoint) ? '.' : *q;
    }
    double v = 0;
    const auto r = std::from_chars(buf, buf + n, v, std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != buf + n)
        return false;
    value = negative && v != 0 ? -v : v;
    return true;
}

} // namespace dv::numtext
