// Code pages 1251, 866 and UTF-8: every byte checked against the C library's own converters
// (iconv), the round trips, the look-alikes for what 866 lacks, and malformed UTF-8.
#include "data/Codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

namespace cp = dv::cp;

namespace {

/// The character iconv gives for one byte of a code page, or nothing when it has none.
std::optional<char32_t> iconvChar(const char *codepage, unsigned char byte)
{
    iconv_t cd = ::iconv_open("UTF-32LE", codepage);
    if (cd == iconv_t(-1))
        return std::nullopt;
    char in[1] = {char(byte)};
    unsigned char out[8] = {};
    char *ip = in;
    char *op = reinterpret_cast<char *>(out);
    size_t il = 1, ol = sizeof out;
    const size_t rc = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (rc == size_t(-1) || ol != 4)
        return std::nullopt;
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | char32_t(out[3]) << 24);
}

/// The byte iconv gives for a character in a code page, or nothing.
std::optional<unsigned char> iconvByte(const char *codepage, char32_t ch)
{
    iconv_t cd = ::iconv_open(codepage, "UTF-32LE");
    if (cd == iconv_t(-1))
        return std::nullopt;
    unsigned char in[4] = {uint8_t(ch), uint8_t(ch >> 8), uint8_t(ch >> 16), uint8_t(ch >> 24)};
    char out[4] = {};
    char *ip = reinterpret_cast<char *>(in);
    char *op = out;
    size_t il = 4, ol = sizeof out;
    const size_t rc = ::iconv(cd, &ip, &il, &op, &ol);
    ::iconv_close(cd);
    if (rc == size_t(-1) || ol != 3)
        return std::nullopt;
    return static_cast<unsigned char>(out[0]);
}

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

TEST(Codepage, EveryByteOf1251MeansWhatTheCLibrarySays)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto expected = iconvChar("CP1251", static_cast<unsigned char>(b));
        const char32_t ours = cp::unicodeOf1251(static_cast<unsigned char>(b));
        if (expected) {
            EXPECT_EQ(ours, *expected);
            EXPECT_EQ(cp::byteOf1251(ours), std::optional<unsigned char>(static_cast<unsigned char>(b)));
        } else {
            EXPECT_EQ(b, 0x98); // the one hole of the code page
            EXPECT_EQ(ours, char32_t(0xFFFD));
        }
    }
}

TEST(Codepage, EveryByteOf866MeansWhatTheCLibrarySays)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto expected = iconvChar("CP866", static_cast<unsigned char>(b));
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(cp::unicodeOf866(static_cast<unsigned char>(b)), *expected);
    }
}

TEST(Codepage, Utf8RoundTripOfAll1251Bytes)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != 0x98)
            all += char(b);
    const std::string utf8 = cp::utf8From1251(all);
    EXPECT_EQ(cp::cp1251FromUtf8(utf8), std::optional<std::string>(all));
    EXPECT_EQ(cp::cp1251FromUtf8Lossy(utf8), all);
    EXPECT_EQ(cp::utf8From1251(bytes({0xC8, 0xE4, 0xB8, 0xB9})), "Идё№");
}

TEST(Codepage, Utf8ThatHasNoPlaceIn1251)
{
    struct Case { const char *name; std::string utf8; };
    const Case cases[] = {
        {"a character outside 1251", "ab中"},
        {"the replacement character", "\xEF\xBF\xBD"},
        {"a truncated sequence", "a\xD0"},
        {"a stray continuation byte", "\x80"},
        {"an overlong encoding", "\xC0\xAF"},
        {"a surrogate", "\xED\xA0\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cp::cp1251FromUtf8(c.utf8).has_value());
    }
    EXPECT_EQ(cp::cp1251FromUtf8Lossy("Я中z"), bytes({0xDF, '?', 'z'}));
    EXPECT_EQ(cp::cp1251FromUtf8(""), std::optional<std::string>(""));
}

TEST(Codepage, OemConversionKeepsEveryCharacterThat866Holds)
{
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string in(1, char(b));
        const std::string out = cp::cp866From1251(in);
        ASSERT_EQ(out.size(), 1u);
        const char32_t ch = cp::unicodeOf1251(static_cast<unsigned char>(b));
        if (const auto expected = iconvByte("CP866", ch)) {
            EXPECT_EQ(static_cast<unsigned char>(out[0]), *expected);
            EXPECT_EQ(cp::cp1251From866(out), in); // and back again
        }
    }
}

TEST(Codepage, OemBytesOfKnownTexts)
{
    struct Case { const char *name; std::string in1251; std::string expected866; };
    const Case cases[] = {
        {"the key of the file id", bytes({0xC8, 0xE4, 0xD4, 0xE0, 0xE9, 0xEB, ':'}), bytes({136, 164, 148, 160, 169, 171, 58})},
        {"А а р", bytes({192, 224, 240}), bytes({128, 160, 224})},
        {"Ё ё №", bytes({168, 184, 185}), bytes({240, 241, 252})},
        {"ASCII stays", "ID:17 a-z", "ID:17 a-z"},
        {"guillemets and typographic quotes", bytes({0xAB, 0xBB, 0x93, 0x94, 0x84, 0x91, 0x92}), "\"\"\"\"\"''"},
        {"dashes, soft hyphen, ellipsis", bytes({0x96, 0x97, 0xAD, 0x85}), "---."},
        {"non-breaking blank", bytes({0xA0}), bytes({0xFF})},
        {"Ґ Ѓ Ќ to the Russian letters", bytes({0xA5, 0x81, 0x8D}), bytes({0x83, 0x83, 0x8A})},
        {"what has no look-alike", bytes({0x80, 0x88, 0x99, 0x98}), "????"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp::cp866From1251(c.in1251), c.expected866);
    }
}

TEST(Codepage, PseudoGraphicsOf866Become1251QuestionMarks)
{
    EXPECT_EQ(cp::cp1251From866(bytes({0xB0, 0xC4, 0xDB})), "???");
    EXPECT_EQ(cp::cp1251From866(bytes({0x80, 0xA0, 0xE0, 0xF0, 0xF1, 0xFC})), bytes({192, 224, 240, 168, 184, 185}));
}

} // namespace
