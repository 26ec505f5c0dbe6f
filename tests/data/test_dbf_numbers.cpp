// Stored number texts: the fast conversions (the engine's and the one-pass reader of the walks)
// give exactly the double a full decimal conversion gives, and the shortest display text reads
// back as the same value.
#include "data/FieldCodec.h"
#include "data/RecordReader.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <gtest/gtest.h>
#include <random>

using namespace dv;

namespace {

/// The C library's conversion in the C locale, whatever the process's locale: the reference.
double referenceValue(const std::string &text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, c);
}

TEST(StoredNumbers, ConversionMatchesTheCLocaleStrtodForEveryShape)
{
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) {
        const int whole = int(random() % 19);
        const int decimals = int(random() % 8);
        std::string text = random() % 4 == 0 ? "-" : "";
        for (int k = 0; k < whole; ++k)
            text += char('0' + random() % 10);
        if (decimals > 0 || whole == 0) {
            text += '.';
            for (int k = 0; k < std::max(decimals, 1); ++k)
                text += char('0' + random() % 10);
        }
        // Up to 19 blanks in front: the blanks go a word (eight) at a time, then byte by byte.
        const std::string stored = std::string(size_t(random() % 20), ' ') + text;
        double value = -1;
        bool null = true;
        ASSERT_TRUE(codec::parseStored(stored.data(), int(stored.size()), value, null)) << stored;
        ASSERT_FALSE(null);
        ASSERT_EQ(value, referenceValue(text)) << stored;
        double walked = -1;
        ASSERT_TRUE(parseStoredNumber(stored.data(), int(stored.size()), walked, null)) << stored;
        ASSERT_EQ(walked, value) << stored;
        ASSERT_EQ(std::signbit(walked), std::signbit(value)) << stored;
        const std::string shown = codec::numberDisplay(stored.data(), int(stored.size()));
        ASSERT_EQ(referenceValue(shown), value) << stored << " shown as " << shown;
        ASSERT_EQ(shown.find('e'), std::string::npos);
    }
}

TEST(StoredNumbers, ShapesAcceptedAndRefused)
{
    struct Case { const char *text; bool ok; bool null; double value; };
    const Case cases[] = {
        {"        ", true, true, 0}, {"   12.50", true, false, 12.5}, {"+5", true, false, 5},
        {"-0.00", true, false, 0},  {"5.", true, false, 5},          {".25", true, false, 0.25},
        {"0000012", true, false, 12}, {"1 2", false, false, 0},      {"1..2", false, false, 0},
        {"--1", false, false, 0},   {"+", false, false, 0},          {"1-", false, false, 0},
    };
    for (const Case &c : cases) {
        double v = -1;
        bool null = false;
        const int len = int(std::string(c.text).size());
        EXPECT_EQ(codec::parseStored(c.text, len, v, null), c.ok) << c.text;
        EXPECT_EQ(codec::validStored(FieldType::Numeric, c.text, len), c.ok) << c.text;
        double walked = -1;
        bool walkedNull = false;
        EXPECT_EQ(parseStoredNumber(c.text, len, walked, walkedNull), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(null, c.null) << c.text;
            EXPECT_EQ(v, c.value) << c.text;
            EXPECT_FALSE(std::signbit(v)) << c.text;
            EXPECT_EQ(walkedNull, c.null) << c.text;
            EXPECT_EQ(walked, c.value) << c.text;
            EXPECT_FALSE(std::signbit(walked)) << c.text;
        }
    }
}

} // namespace
