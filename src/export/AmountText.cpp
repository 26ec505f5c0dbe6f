#include "export/AmountText.h"

#include "certificate/ValueText.h"
#include "data/NumberText.h"

#include <charconv>
#include <cmath>

namespace dv {

namespace {

void appendInteger(std::string &out, long long n)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

} // namespace

void appendSumStr(std::string &out, double x)
{
    // Below 10^13 the cents have at most 15 digits, so SumStr's 15-digit general text of the
    // double nearest to cents/100 is that number itself, with two decimals added as SumStr does.
    if (std::fabs(x) < 1e13) {
        const long long cents = std::llround(x * 100.0);
        if (double(cents) / 100.0 == x) {
            const unsigned long long u = cents < 0 ? 0ULL - (unsigned long long)cents : (unsigned long long)cents;
            if (cents < 0)
                out += '-';
            appendInteger(out, (long long)(u / 100));
            const unsigned frac = unsigned(u % 100);
            out += '.';
            out += char('0' + frac / 10);
            out += char('0' + frac % 10);
            return;
        }
    }
    out += SumStr(x);
}

StoredAmount storedAmount(std::string_view field)
{
    size_t b = 0;
    while (b < field.size() && field[b] == ' ')
        ++b;
    const std::string_view t = field.substr(b);
    const size_t n = t.size();
    // The value is the nearest double to the cents over 100, which appendSumStr writes from its
    // cents: the integer part without zeros in front, '.', the two digits.
    if (n < 4 || n > 16 || t[n - 3] != '.' || (t[0] == '0' && n > 4))
        return {};
    for (size_t i = 0; i < n; ++i)
        if (i != n - 3 && (t[i] < '0' || t[i] > '9'))
            return {};
    return {t, true, n == 4 && t[0] == '0' && t[2] == '0' && t[3] == '0'};
}

void appendWholeText(std::string &out, double x)
{
    const double whole = RoundDec(x, 0);
    if (std::fabs(whole) < 9e15) {
        appendInteger(out, (long long)whole);
        return;
    }
    out += numtext::fixed(whole, 0);
}

} // namespace dv
