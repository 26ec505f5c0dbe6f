#include "import/CellValue.h"

#include "data/Codepage.h"
#include "data/Schema.h"
#include "data/Date.h"
#include "certificate/FieldKeys.h"
#include "data/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

/// A number as a spreadsheet shows it with its digits in groups: "50 770,64", a blank or a
/// no-break blank (as a Russian locale writes it) between groups of three digits of the whole
/// part. The text without those blanks when it is grouped so; any other text as it is.
std::string_view withoutDigitGroups(std::string_view s, std::string &buffer)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isGroupBlank = [](char c) { return c == ' ' || c == '\xA0'; };
    size_t i = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
    const size_t first = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == first || i - first > 3 || i >= s.size() || !isGroupBlank(s[i]))
        return s;
    // after the first group of one to three digits, groups of a blank and three digits
    while (i < s.size() && isGroupBlank(s[i])) {
        if (i + 4 > s.size() || !isDigit(s[i + 1]) || !isDigit(s[i + 2]) || !isDigit(s[i + 3]))
            return s;
        i += 4;
    }
    // then the decimals or the end
    if (i < s.size() && s[i] != '.' && s[i] != ',')
        return s;
    buffer.clear();
    for (char c : s)
        if (!isGroupBlank(c))
            buffer += c;
    return buffer;
}

std::string quoted(std::string_view cp1251)
{
    return quotedCell(cp1251, false);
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

/// A run of one to `most` digits at s[at...]: its value, and at past it.
bool digitRun(std::string_view s, size_t &at, size_t most, int &v, size_t &count)
{
    v = 0;
    count = 0;
    while (at < s.size() && count < most + 1 && s[at] >= '0' && s[at] <= '9') {
        v = v * 10 + (s[at++] - '0');
        ++count;
    }
    return count >= 1 && count <= most;
}

enum class DateForm { Date, NotDate, TwoDigitYear };

/// YYYY-MM-DD or DD.MM.YYYY, day and month of one or two digits (a spreadsheet writes 1.2.1980).
DateForm parseDate(std::string_view s, Date &d)
{
    size_t at = 0, n = 0;
    if (s.find('-') != std::string_view::npos) {
        if (!digitRun(s, at, 4, d.year, n) || n != 4 || at >= s.size() || s[at++] != '-'
            || !digitRun(s, at, 2, d.month, n) || at >= s.size() || s[at++] != '-' || !digitRun(s, at, 2, d.day, n)
            || at != s.size())
            return DateForm::NotDate;
        return DateForm::Date;
    }
    if (!digitRun(s, at, 2, d.day, n) || at >= s.size() || s[at++] != '.' || !digitRun(s, at, 2, d.month, n)
        || at >= s.size() || s[at++] != '.' || !digitRun(s, at, 4, d.year, n) || at != s.size())
        return DateForm::NotDate;
    return n == 4 ? DateForm::Date : n == 2 ? DateForm::TwoDigitYear : DateForm::NotDate;
}

/// A quote that dump put before a text starting with = + - @, a tab or a CR (so that a
/// spreadsheet shows it as text, not as a formula): one such quote comes off. A text that itself
/// starts with quotes before one of these got one quote more, so every text reads back as stored.
std::string_view withoutFormulaGuard(std::string_view s)
{
    size_t quotes = 0;
    while (quotes < s.size() && s[quotes] == '\'')
        ++quotes;
    if (quotes == 0 || quotes == s.size())
        return s;
    const char c = s[quotes];
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r' ? s.substr(1) : s;
}

/// Whether the text is a number as a spreadsheet shows a long one: digits, a point or comma and
/// digits, E, a sign and digits ("7,70123E+11"). The digits past the shown ones are gone.
bool exponentForm(std::string_view s)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i < s.size() && (s[i] == ',' || s[i] == '.')) {
        ++i;
        if (!digits())
            return false;
    }
    if (i >= s.size() || (s[i] != 'E' && s[i] != 'e'))
        return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    return digits() && i == s.size();
}

/// Ё and ё as Е and е, in place: true when there was one.
bool yoAsYe(std::string &s)
{
    bool any = false;
    for (char &c : s) {
        if (c == '\xA8' || c == '\xB8') {
            c = c == '\xA8' ? '\xC5' : '\xE5';
            any = true;
        }
    }
    return any;
}

std::string storeText(const FieldDef &def, KeySet set, std::string_view typed, char *out, CellChange *change)
{
    // the letters as the field's box takes them typed, then the box's key set
    std::string capitals = typedIntoField(def.name, std::string(withoutFormulaGuard(typed)));
    while (!capitals.empty() && capitals.back() == ' ')
        capitals.pop_back();
    for (char c : capitals)
        if (static_cast<unsigned char>(c) < 32)
            return "управляющий знак (код " + std::to_string(int(static_cast<unsigned char>(c)))
                   + ") в тексте: такой знак нельзя ввести в поле";
    const char *why = nullptr;
    if ((set == KeySet::Name || set == KeySet::Address) && yoAsYe(capitals))
        why = "Ё записана как Е: в поле вводится только Е";
    if (const int width = padCodeWidth(def, capitals.size());
        width > 0 && !capitals.empty()
        && std::all_of(capitals.begin(), capitals.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        capitals.insert(0, size_t(width) - capitals.size(), '0');
        why = "код дополнен нулями впереди до своей длины: таблица считала его числом";
    }
    const std::string_view text = capitals;
    if (def.name.size() == 4 && def.name == "MARK") {
        if (!text.empty() && text != kMarkText)
            return "отметка " + quoted(text) + ": допускается только «Ц» или пусто";
    } else {
        if (set == KeySet::Digits && exponentForm(text))
            return quoted(text) + ": число в экспоненциальной записи, цифры кода потеряны: задайте столбцу "
                                  "текстовый формат, введите код заново и сохраните таблицу";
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
    if (why && change) {
        change->why = why;
        change->after = capitals;
    }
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

std::string storeNumber(const FieldDef &def, std::string_view given, char *out)
{
    std::string ungrouped;
    const std::string_view text = withoutDigitGroups(given, ungrouped);
    int decimals = 0, significant = 0;
    if (!numberShape(text, decimals, significant))
        return quoted(given) + " не число";
    if (significant > def.decimals)
        return quoted(given) + ": знаков после запятой " + std::to_string(decimals) + ", а поле хранит "
               + std::to_string(def.decimals);
    const std::string stored = storedDigits(text, def.decimals);
    if (stored.size() > size_t(def.length))
        return quoted(given) + " не помещается в поле: знаков в нём " + std::to_string(def.length)
               + ", из них после точки " + std::to_string(def.decimals);
    std::memset(out, ' ', size_t(def.length) - stored.size());
    std::memcpy(out + (size_t(def.length) - stored.size()), stored.data(), stored.size());
    return {};
}

} // namespace

std::string cellHead(std::string_view text, bool utf8)
{
    if (!utf8)
        return cp::utf8From1251(text.substr(0, kQuotedCell)) + (text.size() > kQuotedCell ? "…" : "");
    // the first kQuotedCell characters: a character starts at every byte that is no continuation
    size_t at = 0, chars = 0;
    while (at < text.size() && chars < kQuotedCell) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
        ++chars;
    }
    return std::string(text.substr(0, at)) + (at < text.size() ? "…" : "");
}

std::string quotedCell(std::string_view text, bool utf8)
{
    return "«" + cellHead(text, utf8) + "»";
}

KeySet importKeySet(const std::string &field)
{
    return field == "GNI" ? KeySet::Digits : fieldKeySet(field);
}

int padCodeWidth(const FieldDef &def, size_t digits)
{
    if (def.type != FieldType::Character || digits == 0 || digits >= size_t(def.length))
        return 0;
    if (def.name == "INN")
        return digits == 11 && def.length == 12 ? 12 : 0;
    static const char *const codes[] = {"GNI", "DOCUM", "COUNTRY", "INDEX", "REGION", "KD", "KS", "KOD"};
    for (const char *c : codes)
        if (def.name == c)
            return def.length;
    return 0;
}

std::string storeCell(const FieldDef &def, std::string_view text, char *out, CellChange *change)
{
    return storeCell(def, importKeySet(def.name), text, out, change);
}

std::string storeCell(const FieldDef &def, KeySet keys, std::string_view text, char *out, CellChange *change)
{
    if (def.type == FieldType::Character)
        return storeText(def, keys, text, out, change);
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
        switch (parseDate(text, d)) {
        case DateForm::Date:
            break;
        case DateForm::TwoDigitYear:
            return quoted(text) + ": год двумя цифрами, век не известен: сохраните таблицу с годами из "
                                  "четырёх цифр (ДД.ММ.ГГГГ)";
        case DateForm::NotDate:
            return quoted(text) + " не дата: нужна ГГГГ-ММ-ДД или ДД.ММ.ГГГГ";
        }
        if (!d.isValid())
            return "даты " + quoted(text) + " не бывает";
        // YYYYMMDD, as the engine stores a date
        const auto digits = [](char *at, int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10)
                at[i] = char('0' + value % 10);
        };
        digits(out, d.year % 10000, 4);
        digits(out + 4, d.month % 100, 2);
        digits(out + 6, d.day % 100, 2);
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

ColumnCells::ColumnCells(const FieldDef &def, KeySet keys) : m_def(def)
{
    m_text = def.type == FieldType::Character;
    m_mark = def.name == "MARK";
    m_padded = def.name == "INN" || padCodeWidth(def, 1) > 0;
    const bool capitals = fieldTypedInCapitals(def.name);
    for (int b = 0; b < 256; ++b) {
        const unsigned char typed = static_cast<unsigned char>(b);
        const unsigned char stored = capitals ? cp::capitalOf1251(typed) : typed;
        // a control code, a Ё that becomes Е and every byte outside the key set go to storeCell
        const bool yo = (keys == KeySet::Name || keys == KeySet::Address) && (stored == 0xA8 || stored == 0xB8);
        m_byte[b] = stored >= 32 && !yo && keyAllowed(keys, cp::unicodeOf1251(stored)) ? stored : 0;
    }
}

bool ColumnCells::storeAsWritten(std::string_view text, bool utf8, char *out) const
{
    if (!m_text || (!text.empty() && text.front() == '\''))
        return false;
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    const size_t width = size_t(m_def.length);
    size_t n = 0;
    bool digitsOnly = true;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80 && utf8) {
            // UTF-8 of two bytes (the Cyrillic letters among them); longer ones go to storeCell
            if (b < 0xC2 || b > 0xDF || i + 1 >= text.size())
                return false;
            const char32_t ch = (char32_t(b & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
            const std::optional<unsigned char> byte = cp::byteOf1251(ch);
            if (!byte)
                return false;
            b = *byte;
        }
        const unsigned char stored = m_byte[b];
        if (stored == 0 || n == width)
            return false;
        digitsOnly = digitsOnly && stored >= '0' && stored <= '9';
        out[n++] = char(stored);
    }
    if (m_padded && digitsOnly && n > 0 && n < width)
        return false;
    if (m_mark && n > 0 && !(n == 1 && out[0] == kMarkText[0]))
        return false;
    std::memset(out + n, ' ', width - n);
    return true;
}

bool wholeNumber(std::string_view text, long long &value)
{
    text = trimBlanks(text);
    // digits alone, as IDs mostly are: their value without the general reading
    if (!text.empty() && text.size() <= 15
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        value = 0;
        for (char c : text)
            value = value * 10 + (c - '0');
        return true;
    }
    std::string ungrouped;
    text = withoutDigitGroups(text, ungrouped);
    int decimals = 0, significant = 0;
    double v = 0;
    if (!numberShape(text, decimals, significant) || significant > 0
        || !numtext::parse(text.data(), text.data() + text.size(), v, ',') || std::fabs(v) > 9e15)
        return false;
    value = std::llround(v);
    return true;
}

} // namespace dv::imp
