#include "ui/Text.h"

#include "data/Codepage.h"

namespace dv::ui {

QChar charOf(unsigned char byte)
{
    return QChar(char16_t(cp::unicodeOf1251(byte)));
}

QString toQ(const std::string &cp1251)
{
    QString out;
    out.reserve(qsizetype(cp1251.size()));
    for (unsigned char b : cp1251)
        out.append(charOf(b));
    return out;
}

bool fitsCp1251(QChar ch)
{
    if (ch.isSurrogate())
        return false;
    return cp::byteOf1251(char32_t(ch.unicode())).has_value();
}

unsigned char byteOf(QChar ch)
{
    if (ch.isSurrogate())
        return 0;
    return cp::byteOf1251(char32_t(ch.unicode())).value_or(0);
}

std::optional<std::string> fromQ(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar ch : text) {
        if (ch.isSurrogate())
            return std::nullopt;
        auto b = cp::byteOf1251(char32_t(ch.unicode()));
        if (!b)
            return std::nullopt;
        out.push_back(char(*b));
    }
    return out;
}

std::string fromQLossy(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    for (QChar ch : text) {
        auto b = ch.isSurrogate() ? std::nullopt : cp::byteOf1251(char32_t(ch.unicode()));
        out.push_back(b ? char(*b) : '?');
    }
    return out;
}

} // namespace dv::ui
