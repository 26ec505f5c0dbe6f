#include "data/FieldCodec.h"

#include <algorithm>

#include "data/NumberText.h"

#include <cmath>
#include <cstring>

namespace dv::codec {

namespace {

bool isPad(char c) { return c == ' ' || c == '\0'; }

} // namespace

bool isBlank(const char *p, int len)
{
    for (int i = 0; i < len; ++i)
        if (!isPad(p[i]))
            return false;
    return true;
}

std::string trimmed(const char *p, int len)
{
    while (len > 0 && isPad(p[len - 1]))
        --len;
    return std::string(p, size_t(len));
}

bool parseStored(const char *p, int len, double &value, bool &isNull)
{
    const char *b = p, *e = p + len;
    while (b < e && isPad(*b))
        ++b;
    while (e > b && isPad(e[-1]))
        --e;
    if (b == e) {
        isNull = true;
        value = 0;
        return true;
    }
    isNull = false;
    return numtext::parse(b, e, value);
}

bool parseText(std::string_view text, double &value)
{
    const char *b = text.data(), *e = text.data() + text.size();
    while (b < e && (*b == ' ' || *b == '\t'))
        ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\t'))
        --e;
    // Digit groups as Russian users type and spreadsheets paste them: "1 000,50", with a blank or
    // a no-break space (0xA0 in 1251) between two digits. Any other blank leaves the text malformed.
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto isGroupBlank = [](char c) { return c == ' ' || c == '\xA0'; };
    if (std::find_if(b, e, isGroupBlank) == e)
        return numtext::parse(b, e, value, ',');
    std::string joined;
    joined.reserve(size_t(e - b));
    for (const char *p = b; p < e; ++p) {
        if (isGroupBlank(*p)) {
            if (p == b || !isDigit(p[-1]) || p + 1 == e || !isDigit(p[1]))
                return false;
            continue;
        }
        joined.push_back(*p);
    }
    return numtext::parse(joined.data(), joined.data() + joined.size(), value, ',');
}

std::string numberDisplay(const char *p, int len)
{
    const char *b = p, *e = p + len;
    while (b < e && isPad(*b))
        ++b;
    while (e > b && isPad(e[-1]))
        --e;
    if (b == e)
        return {};
    std::string sign;
    if (*b == '+' || *b == '-') {
        if (*b == '-')
            sign = "-";
        ++b;
    }
    const char *point = static_cast<const char *>(std::memchr(b, '.', size_t(e - b)));
    const char *ie = point ? point : e;
    while (b < ie - 1 && *b == '0')
        ++b;
    std::string whole(b, ie);
    if (whole.empty())
        whole = "0";
    std::string frac;
    if (point) {
        const char *fe = e;
        while (fe > point + 1 && fe[-1] == '0')
            --fe;
        frac.assign(point + 1, fe);
    }
    if (whole == "0" && frac.empty())
        sign.clear();
    return frac.empty() ? sign + whole : sign + whole + "." + frac;
}

bool isCommaNumber(const char *p, int len, int decimals)
{
    char copy[64];
    if (len <= 0 || len > int(sizeof copy))
        return false;
    std::memcpy(copy, p, size_t(len));
    return mendCommaNumber(copy, len, decimals);
}

bool mendCommaNumber(char *p, int len, int decimals)
{
    const char *b = p, *e = p + len;
    while (b < e && isPad(*b))
        ++b;
    while (e > b && isPad(e[-1]))
        --e;
    if (b == e || std::memchr(b, ',', size_t(e - b)) == nullptr)
        return false;
    double v = 0;
    if (!numtext::parse(b, e, v, ','))
        return false;
    char out[64];
    if (len > int(sizeof out) || !formatNumber(v, len, decimals, out))
        return false;
    std::memcpy(p, out, size_t(len));
    return true;
}

bool formatNumber(double value, int len, int decimals, char *out)
{
    if (!std::isfinite(value) || len <= 0 || len > 64)
        return false;
    if (std::fabs(value) >= 1e66)
        return false;
    const std::string digits = numtext::fixed(value, decimals);
    const char *buf = digits.c_str();
    int n = int(digits.size());
    if (n <= 0)
        return false;
    const char *text = buf;
    if (buf[0] == '-') {
        bool zero = true;
        for (int i = 1; i < n; ++i)
            if (buf[i] != '0' && buf[i] != '.')
                zero = false;
        if (zero) {
            ++text;
            --n;
        }
    }
    if (n > len)
        return false;
    std::memset(out, ' ', size_t(len - n));
    std::memcpy(out + (len - n), text, size_t(n));
    return true;
}

bool isNullStored(const FieldDef &def, const char *p)
{
    switch (def.type) {
    case FieldType::Character:
    case FieldType::Numeric:
        return isBlank(p, def.length);
    case FieldType::Date: {
        Date d;
        return !Date::fromDbf(p, d) || d.isNull();
    }
    case FieldType::Logical:
        return logicalValue(p[0]) < 0;
    }
    return true;
}

std::string displayText(const FieldDef &def, const char *p)
{
    switch (def.type) {
    case FieldType::Character:
        return trimmed(p, def.length);
    case FieldType::Numeric:
        return numberDisplay(p, def.length);
    case FieldType::Date: {
        Date d;
        return Date::fromDbf(p, d) ? d.toDisplay() : std::string();
    }
    case FieldType::Logical: {
        const int v = logicalValue(p[0]);
        return v == 1 ? "T" : v == 0 ? "F" : "";
    }
    }
    return {};
}

double numberValue(const FieldDef &def, const char *p, bool &ok)
{
    double v = 0;
    bool null = false;
    ok = true;
    if (def.type == FieldType::Numeric) {
        if (!parseStored(p, def.length, v, null))
            ok = false;
        return null ? 0 : v;
    }
    const std::string t = trimmed(p, def.length);
    if (t.find_first_not_of(' ') == std::string::npos)
        return 0;
    ok = parseText(t, v);
    return ok ? v : 0;
}

} // namespace dv::codec
