/*
 * Decides by field name which characters a box accepts and whether its letters become capitals.
 * fieldKeySet() picks the set and keyAllowed() tests one Unicode character against it.
 * typedIntoField() only changes case in 1251 text, so characters the set refuses stay in.
 */
#include "certificate/FieldKeys.h"

#include "data/Codepage.h"

#include <algorithm>

namespace dv {

namespace {

// Ё (U+0401) and ё (U+0451) lie outside this run of code points, so the one range test leaves them
// out.
bool isCp1251Letter(char32_t ch) { return ch >= U'\u0410' && ch <= U'\u044F'; }   // А..я = 192..255

} // namespace

bool keyAllowed(KeySet set, char32_t ch)
{
    if (ch == 8 || ch == 13 || ch == 27)
        return true;
    const bool digit = ch >= U'0' && ch <= U'9';
    switch (set) {
    case KeySet::Digits:
        return digit;
    case KeySet::Name:
        return ch == U' ' || ch == U'-' || isCp1251Letter(ch);
    case KeySet::Address:
        return ch == U' ' || ch == U'-' || ch == U'.' || ch == U'/' || digit || isCp1251Letter(ch);
    case KeySet::Series:
        // № has a code in 1251 and would pass the test shared with Any, so it is refused before
        // falling through.
        if (ch == U'\u2116')   // №
            return false;
        [[fallthrough]];
    case KeySet::Any:
        // Nothing that code page 1251 cannot hold may reach a field; nor any other control code.
        return ch >= 32 && cp::byteOf1251(ch).has_value();
    }
    return false;
}

KeySet fieldKeySet(const std::string &field)
{
    static const struct { const char *field; KeySet set; } sets[] = {
        {"INN", KeySet::Digits},     {"LNAME", KeySet::Name},      {"FNAME", KeySet::Name},
        {"SNAME", KeySet::Name},     {"DOCUM", KeySet::Digits},    {"SERIA", KeySet::Series},
        {"COUNTRY", KeySet::Digits}, {"INDEX", KeySet::Digits},    {"REGION", KeySet::Digits},
        {"RAYON", KeySet::Address},  {"GOROD", KeySet::Address},   {"PUNKT", KeySet::Address},
        {"STREET", KeySet::Address}, {"DOM", KeySet::Address},     {"KORPUS", KeySet::Address},
        {"KVART", KeySet::Address},  {"KD", KeySet::Digits},       {"KS", KeySet::Digits},
        {"KOD", KeySet::Digits},
    };
    for (const auto &s : sets)
        if (field == s.field)
            return s.set;
    return KeySet::Any;
}

bool fieldTypedInCapitals(const std::string &field)
{
    static const char *const asTyped[] = {"ID", "MARK", "KD", "SD", "KS", "SS", "KOD", "SUM"};
    for (const char *f : asTyped)
        if (field == f)
            return false;
    // SD alone is settled by the list above; the length test keeps it from passing here with no
    // digits to check. SD12 counts as a monthly amount, SDX does not.
    const bool monthAmount = field.size() > 2 && field.compare(0, 2, "SD") == 0
                             && std::all_of(field.begin() + 2, field.end(), [](char c) { return c >= '0' && c <= '9'; });
    return !monthAmount;
}

std::string typedIntoField(const std::string &field, std::string text)
{
    // Each character is one byte in 1251, so the text is changed in place; the cast keeps codes
    // from 128 up from turning negative where char is signed.
    if (fieldTypedInCapitals(field))
        for (char &c : text)
            c = static_cast<char>(cp::capitalOf1251(static_cast<unsigned char>(c)));
    return text;
}

// These words restate the rules of keyAllowed() and must change together with them.
std::string keySetText(KeySet set)
{
    switch (set) {
    case KeySet::Digits:
        return "только цифры";
    case KeySet::Name:
        return "только русские буквы без Ё, пробел и дефис";
    case KeySet::Address:
        return "только русские буквы без Ё, цифры, пробел и знаки - . /";
    case KeySet::Series:
        return "любые знаки, кроме №";
    case KeySet::Any:
        break;
    }
    return "любые знаки";
}

} // namespace dv
