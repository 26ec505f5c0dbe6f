#include "data/Codepage.h"

#include <array>

namespace dv::cp {
namespace {

#include "data/CodepageTables.inc"

/// Replacement chosen for a 1251 character that 866 does not hold.
char32_t lookAlike(char32_t ch)
{
    switch (ch) {
    case 0x201A: return U',';                       // ‚ low single quote
    case 0x201E: case 0x201C: case 0x201D:          // „ “ ”
    case 0x00AB: case 0x00BB: return U'"';          // « »
    case 0x2018: case 0x2019: return U'\'';         // ‘ ’
    case 0x2039: return U'<';                       // ‹
    case 0x203A: return U'>';                       // ›
    case 0x2013: case 0x2014: case 0x00AD: return U'-'; // – — soft hyphen
    case 0x2026: return U'.';                       // …
    case 0x2022: return 0x2219;                     // • as the bullet operator of 866
    case 0x0403: case 0x0490: return 0x0413;        // Ѓ Ґ -> Г
    case 0x0453: case 0x0491: return 0x0433;        // ѓ ґ -> г
    case 0x040C: return 0x041A;                     // Ќ -> К
    case 0x045C: return 0x043A;                     // ќ -> к
    case 0x0406: return U'I';                       // І
    case 0x0456: return U'i';                       // і
    case 0x0408: return U'J';                       // Ј
    case 0x0458: return U'j';                       // ј
    case 0x0405: return U'S';                       // Ѕ
    case 0x0455: return U's';                       // ѕ
    default: return U'?';
    }
}

struct Reverse
{
    std::array<unsigned char, 128> from1251to866{};
    std::array<unsigned char, 128> from866to1251{};
    Reverse()
    {
        auto find866 = [](char32_t ch) -> int {
            if (ch < 0x80)
                return int(ch);
            for (int i = 0; i < 128; ++i)
                if (k866[i] == ch)
                    return 128 + i;
            return -1;
        };
        for (int i = 0; i < 128; ++i) {
            int b = find866(k1251[i]);
            if (b < 0)
                b = find866(lookAlike(k1251[i]));
            from1251to866[i] = static_cast<unsigned char>(b < 0 ? '?' : b);
        }
        for (int i = 0; i < 128; ++i) {
            auto b = byteOf1251(k866[i]);
            from866to1251[i] = b ? *b : static_cast<unsigned char>('?');
        }
    }
};

const Reverse &reverse()
{
    static const Reverse r;
    return r;
}

/// The text with every byte from 0x80 up replaced through the table of the upper half.
std::string recodeUpperHalf(std::string_view text, const std::array<unsigned char, 128> &upper)
{
    std::string out(text);
    for (char &c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            c = char(upper[b - 0x80]);
    }
    return out;
}

} // namespace

void appendUtf8(std::string &out, char32_t ch)
{
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xF0 | (ch >> 18));
        out += char(0x80 | ((ch >> 12) & 0x3F));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

char32_t nextUtf8(std::string_view s, size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra = 0;
    char32_t ch = 0;
    if ((b0 & 0xE0) == 0xC0) { extra = 1; ch = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; ch = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; ch = b0 & 0x07; }
    else return char32_t(-1);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return char32_t(-1);
        const auto b = static_cast<unsigned char>(s[i++]);
        if ((b & 0xC0) != 0x80)
            return char32_t(-1);
        ch = (ch << 6) | (b & 0x3F);
    }
    static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (ch < minimum[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF))
        return char32_t(-1);
    return ch;
}

unsigned char capitalOf1251(unsigned char byte)
{
    if ((byte >= 'a' && byte <= 'z') || byte >= 0xE0)   // Latin a..z, Cyrillic а..я
        return static_cast<unsigned char>(byte - 32);
    // the other small letters of the page and their capitals: ѓ ђ љ њ ќ ћ џ ў і ґ ё є ј ѕ ї
    static constexpr unsigned char pairs[][2] = {
        {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F},
        {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD},
        {0xBF, 0xAF},
    };
    for (const auto &p : pairs)
        if (byte == p[0])
            return p[1];
    return byte;
}

char32_t unicodeOf1251(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : k1251[byte - 0x80];
}

char32_t unicodeOf866(unsigned char byte)
{
    return byte < 0x80 ? char32_t(byte) : k866[byte - 0x80];
}

std::optional<unsigned char> byteOf1251(char32_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    if (ch >= 0x0410 && ch <= 0x044F)   // А..я, the bytes 0xC0..0xFF in order: no search
        return static_cast<unsigned char>(0xC0 + (ch - 0x0410));
    if (ch == 0xFFFD)
        return std::nullopt;
    for (int i = 0; i < 128; ++i)
        if (k1251[i] == ch)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string utf8From1251(std::string_view cp1251)
{
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (char c : cp1251)
        appendUtf8(out, unicodeOf1251(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> cp1251FromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t ch = nextUtf8(utf8, i);
        const auto b = byteOf1251(ch);
        if (!b)
            return std::nullopt;
        out += char(*b);
    }
    return out;
}

std::string cp1251FromUtf8Lossy(std::string_view utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = byteOf1251(nextUtf8(utf8, i));
        out += b ? char(*b) : '?';
    }
    return out;
}

std::string cp866From1251(std::string_view cp1251)
{
    return recodeUpperHalf(cp1251, reverse().from1251to866);
}

std::string cp1251From866(std::string_view cp866)
{
    return recodeUpperHalf(cp866, reverse().from866to1251);
}

} // namespace dv::cp
