#include "CellValue.h"

#include "Codepage.h"
#include "Date.h"
#include "EditorText.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dv::imp {

namespace {

std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

/// Where the decimal separator ('.' or ',') stands, or npos.
size_t separatorAt(std::string_view s)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == '.' || s[i] == ',')
            return i;
    return std::string_view::npos;
}

std::string quoted(std::string_view cp1251)
{
    return "«" + cp::utf8From1251(cp1251) + "»";
}

/// Whether the text is a number as the import reads it ([sign]digits[(.|,)digits], the one
/// shape numbers are read in); decimals counts the digits after the separator, significant the
/// decimals up to the last one that is not zero.
bool numberShape(std::string_view s, int &decimals, int &significant)
{
    decimals = significant = 0;
    if (!numtext::wellFormed(s.data(), s.data() + s.size(), ','))
        return false;
    const size_t point = separatorAt(s);
    if (point != std::string_view::npos)
        for (size_t i = point + 1; i < s.size(); ++i)
            if (++decimals, s[i] != '0')
                significant = decimals;
    return true;
}

bool twoDigits(std::string_view s, size_t at, int &v)
{
    if (s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
        return false;
    v = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

/// YYYY-MM-DD or DD.MM.YYYY.
bool parseDate(std::string_view s, Date &d)
{
    if (s.size() != 10)
        return false;
    int hi = 0, lo = 0;
    if (s[4] == '-' && s[7] == '-')
        return twoDigits(s, 0, hi) && twoDigits(s, 2, lo) && twoDigits(s, 5, d.month) && twoDigits(s, 8, d.day)
               && (d.year = hi * 100 + lo, true);
    if (s[2] == '.' && s[5] == '.')
        return twoDigits(s, 0, d.day) && twoDigits(s, 3, d.month) && twoDigits(s, 6, hi) && twoDigits(s, 8, lo)
               && (d.year = hi * 100 + lo, true);
    return false;
}

std::string storeText(const FieldDef &def, KeySet set, std::string_view typed, char *out)
{
    // the letters as the field's box takes them typed, then the box's key set
    const std::string capitals = typedIntoField(def.name, std::string(typed));
    std::string_view text = capitals;
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32)
            return "управляющий знак (код " + std::to_string(int(static_cast<unsigned char>(c)))
                   + ") в тексте: такой знак нельзя ввести в поле";
    if (def.name.size() == 4 && def.name == "MARK") {
        if (!text.empty() && text != "\xD6")
            return "отметка " + quoted(text) + ": допускается только «Ц» или пусто";
    } else {
        for (char c : text) {
            const char32_t ch = cp::unicodeOf1251(static_cast<unsigned char>(c));
            if (!keyAllowed(set, ch))
                return quoted(text) + ": знак " + quoted(std::string_view(&c, 1)) + " не допускается (" + keySetText(set) + ")";
        }
    }
    if (text.size() > size_t(def.length))
        return quoted(text) + " длиннее поля: знаков " + std::to_string(text.size()) + ", а помещается "
               + std::to_string(def.length);
    std::memset(out, ' ', size_t(def.length));
    std::memcpy(out, text.data(), text.size());
    return {};
}

/// The stored text of a well-shaped number with at most `decimals` significant decimals, as the
/// engine writes it ("%.*f" of its value): written from the digits themselves, so no binary
/// rounding comes in between.
std::string storedDigits(std::string_view s, int decimals)
{
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    const size_t point = separatorAt(s);
    std::string_view whole = s.substr(0, point);
    std::string_view frac = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    while (whole.size() > 1 && whole[0] == '0')
        whole.remove_prefix(1);
    std::string out(whole.empty() ? std::string_view("0") : whole);
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += size_t(i) < frac.size() ? frac[size_t(i)] : '0';
    }
    if (negative && std::any_of(out.begin(), out.end(), [](char c) { return c != '0' && c != '.'; }))
        out.insert(out.begin(), '-');
    return out;
}

std::string storeNumber(const FieldDef &def, std::string_view text, char *out)
{
    int decimals = 0, significant = 0;
    if (!numberShape(text, decimals, significant))
        return quoted(text) + " не число";
    if (significant > def.decimals)
        return quoted(text) + ": знаков после запятой " + std::to_string(decimals) + ", а поле хранит "
               + std::to_string(def.decimals);
    const std::string stored = storedDigits(text, def.decimals);
    if (stored.size() > size_t(def.length))
        return quoted(text) + " не помещается в поле: знаков в нём " + std::to_string(def.length)
               + ", из них после точки " + std::to_string(def.decimals);
    std::memset(out, ' ', size_t(def.length) - stored.size());
    std::memcpy(out + (size_t(def.length) - stored.size()), stored.data(), stored.size());
    return {};
}

} // namespace

std::string storeCell(const FieldDef &def, std::string_view text, char *out)
{
    return storeCell(def, fieldKeySet(def.name), text, out);
}

std::string storeCell(const FieldDef &def, KeySet keys, std::string_view text, char *out)
{
    if (def.type == FieldType::Character)
        return storeText(def, keys, text, out);
    text = trimBlanks(text);
    if (text.empty()) {
        std::memset(out, ' ', size_t(def.length));
        return {};
    }
    switch (def.type) {
    case FieldType::Numeric:
        return storeNumber(def, text, out);
    case FieldType::Date: {
        Date d;
        if (!parseDate(text, d))
            return quoted(text) + " не дата: нужна ГГГГ-ММ-ДД или ДД.ММ.ГГГГ";
        if (!d.isValid())
            return "даты " + quoted(text) + " не бывает";
        const std::string stored = d.toDbf();
        std::memcpy(out, stored.data(), 8);
        return {};
    }
    case FieldType::Logical:
        if (text.size() == 1) {
            switch (text[0]) {
            case 'T': case 't': case '1':
                out[0] = 'T';
                return {};
            case 'F': case 'f': case '0':
                out[0] = 'F';
                return {};
            default:
                break;
            }
        }
        return quoted(text) + " не логическое значение: нужно T, F, 1 или 0";
    case FieldType::Character:
        break;
    }
    return {};
}

bool wholeNumber(std::string_view text, long long &value)
{
    text = trimBlanks(text);
    int decimals = 0, significant = 0;
    double v = 0;
    if (!numberShape(text, decimals, significant) || significant > 0
        || !numtext::parse(text.data(), text.data() + text.size(), v, ',') || std::fabs(v) > 9e15)
        return false;
    value = std::llround(v);
    return true;
}

} // namespace dv::imp
