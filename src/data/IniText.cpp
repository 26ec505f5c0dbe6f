#include "data/IniText.h"

#include "data/Codepage.h"

#include <algorithm>
#include <optional>

namespace dv {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
/// 1251 leaves 0x98 without a character; in the UTF-8 form of a settings file it stands for
/// itself as U+0098, so that every byte survives the trip.
constexpr unsigned char kUnassigned = 0x98;

std::optional<unsigned char> byteOf(char32_t ch)
{
    if (ch == kUnassigned)
        return kUnassigned;
    return cp::byteOf1251(ch);
}

char32_t charOf(unsigned char b)
{
    return b == kUnassigned ? char32_t(kUnassigned) : cp::unicodeOf1251(b);
}

struct Decoded
{
    std::string text;
    bool runOfTwo = false;   ///< two non-ASCII characters stand next to each other
};

/// The UTF-8 bytes as 1251, or nothing when they are no well-formed UTF-8 or hold a character
/// 1251 lacks.
std::optional<Decoded> fromUtf8(std::string_view utf8)
{
    Decoded d;
    d.text.reserve(utf8.size());
    bool previousWide = false;
    for (size_t i = 0; i < utf8.size();) {
        const size_t start = i;
        const auto b = byteOf(cp::nextUtf8(utf8, i));
        if (!b)
            return std::nullopt;
        const bool wide = i - start > 1;
        d.runOfTwo = d.runOfTwo || (wide && previousWide);
        previousWide = wide;
        d.text += char(*b);
    }
    return d;
}

bool ascii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

std::string iniTextFromBytes(std::string_view bytes)
{
    const bool bom = bytes.substr(0, kBom.size()) == kBom;
    if (bom)
        bytes.remove_prefix(kBom.size());
    if (ascii(bytes))
        return std::string(bytes);
    if (const auto d = fromUtf8(bytes); d && (bom || d->runOfTwo))
        return d->text;
    return std::string(bytes);
}

std::string iniBytesFromText(std::string_view text)
{
    if (iniTextFromBytes(text) == text)
        return std::string(text);
    std::string out(kBom);
    for (char c : text)
        cp::appendUtf8(out, charOf(static_cast<unsigned char>(c)));
    return out;
}

} // namespace dv
