#include "export/AmountText.h"

#include "certificate/ValueText.h"
#include "data/NumberText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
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

void appendWholeOfStored(std::string &out, const StoredAmount &amount)
{
    const std::string_view t = amount.text;
    const size_t point = t.size() - 3;
    unsigned long long units = 0;
    for (size_t i = 0; i < point; ++i)
        units = units * 10 + unsigned(t[i] - '0');
    const unsigned cents = unsigned(t[point + 1] - '0') * 10 + unsigned(t[point + 2] - '0');
    // The value is the double nearest to units + cents/100: below 10^13 it lies on the same side
    // of units + 1/2 as the decimal, and a half is exact.
    if (cents > 50 || (cents == 50 && units % 2 == 1))
        ++units;
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, units).ptr);
}

std::string_view storedWholeText(std::string_view field)
{
    size_t b = field.size();
    while (b > 0 && static_cast<unsigned char>(field[b - 1] - '0') < 10)
        --b;
    const size_t digits = field.size() - b;
    if (digits == 0 || digits > 15 || (digits > 1 && field[b] == '0'))
        return {};
    for (size_t i = 0; i < b; ++i)
        if (field[i] != ' ')
            return {};
    return field.substr(b);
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
