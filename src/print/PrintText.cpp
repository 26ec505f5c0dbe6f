#include "print/PrintText.h"

#include <cmath>

#include "data/Codepage.h"
#include "certificate/ValueText.h"
#include "data/IniFile.h"

#include <stdexcept>

namespace dv {

QString fromCp1251(const std::string &cp1251Text)
{
    QString s;
    s.reserve(qsizetype(cp1251Text.size()));
    for (unsigned char b : cp1251Text)
        s.append(QChar(char16_t(cp::unicodeOf1251(b))));
    return s;
}

std::string cp1251(const char *utf8)
{
    auto r = cp::cp1251FromUtf8(utf8);
    if (!r)
        throw std::invalid_argument(std::string("not representable in code page 1251: ") + utf8);
    return *r;
}

std::string printFontFamily(const IniFile &ini)
{
    const std::string family = ini.readString("Settings", "Font", "Arial");
    return IsBlank(family) ? std::string("Arial") : family;
}

std::string amountText(double x, const std::string &zeroText)
{
    return x == 0 ? zeroText : SumStr(x);
}

std::string wholeText(long long n, const std::string &zeroText)
{
    return n == 0 ? zeroText : std::to_string(n);
}

long long wholeOf(const Field &f)
{
    const double v = std::nearbyint(f.asFloat());   // the default rounding: halves to even
    return std::isfinite(v) ? static_cast<long long>(v) : 0;
}

} // namespace dv
