// The value formatting helpers of the submission file and the data check.
#include "data/Codepage.h"
#include "certificate/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string w(const std::string &utf8)
{
    auto r = dv::cp::cp1251FromUtf8(utf8);
    if (!r)
        throw std::invalid_argument(utf8);
    return *r;
}

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

TEST(Format, OemStr)
{
    EXPECT_EQ(dv::OemStr(w("ИдФайл:")), bytes({136, 164, 148, 160, 169, 171, 58}));
    EXPECT_EQ(dv::OemStr(w("АарЁё№")), bytes({128, 160, 224, 240, 241, 252}));
    EXPECT_EQ(dv::OemStr(""), "");
    const std::string typographic = w("«Ромашка» — ООО");
    EXPECT_EQ(dv::OemStr(typographic).size(), typographic.size());
}

TEST(Format, IsBlank)
{
    struct Case { const char *name; std::string s; bool blank; };
    const Case cases[] = {
        {"empty", "", true},
        {"three blanks", "   ", true},
        {"a tab alone", "\t", true},
        {"control characters", std::string("\x01\x1F \0", 4), true},
        {"a blank and a digit", " 0", false},
        {"a letter among blanks", "  a  ", false},
        {"code 33", "!", false},
        {"a Cyrillic letter", w("Я"), false},
        {"the non-breaking blank of 1251 is no blank here", bytes({0xA0}), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dv::IsBlank(c.s), c.blank);
    }
}

TEST(Format, TwoDigits)
{
    EXPECT_EQ(dv::TwoDigits(0), "00");
    EXPECT_EQ(dv::TwoDigits(7), "07");
    EXPECT_EQ(dv::TwoDigits(12), "12");
    EXPECT_EQ(dv::TwoDigits(2001), "2001");
    EXPECT_EQ(dv::TwoDigits(65535), "65535");
}

TEST(Format, RoundDecDecidesOnTheStoredDouble)
{
    struct Case { const char *name; double x; int16_t n; double expected; };
    const Case cases[] = {
        {"2.675 lies below the tie", 2.675, 2, 2.67},
        {"1234.565 lies above the tie", 1234.565, 2, 1234.57},
        {"0.35 lies below", 0.35, 1, 0.3},
        {"0.45 lies above", 0.45, 1, 0.5},
        {"exact tie 0.125 to even", 0.125, 2, 0.12},
        {"exact tie 0.375 to even", 0.375, 2, 0.38},
        {"2.5 to even", 2.5, 0, 2},
        {"12.5 to even", 12.5, 0, 12},
        {"13.5 to even", 13.5, 0, 14},
        {"negative tie", -2.5, 0, -2},
        {"negative", -1234.565, 2, -1234.57},
        {"already two decimals", 12400.5, 2, 12400.5},
        {"12400.504", 12400.504, 2, 12400.5},
        {"12400.51", 12400.51, 2, 12400.51},
        {"sum in doubles", 0.1 + 0.2, 1, 0.3},
        {"tenths", 1255, -1, 1260},
        {"tenths, tie to even", 1265, -1, 1260},
        {"four decimals", 1.00005, 4, 1.0001}, // the double of 1.00005 lies above the tie
        {"huge amount is already whole", 1e300, 2, 1e300},
        {"zero", 0, 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dv::RoundDec(c.x, c.n), c.expected);
    }
}

TEST(Format, RoundDecResultIsTheDoubleNearestToTheDecimal)
{
    // Every amount of whole kopecks rounds to itself: the result is the double nearest to r / 100.
    for (int k = -100000; k <= 100000; k += 7) {
        const double x = k / 100.0;
        ASSERT_EQ(dv::RoundDec(x, 2), x) << k;
    }
}

TEST(Format, SumStr)
{
    struct Case { const char *name; double x; const char *expected; };
    const Case cases[] = {
        {"whole", 150, "150.00"},
        {"one decimal", 12.5, "12.50"},
        {"two decimals", 0.25, "0.25"},
        {"zero", 0, "0.00"},
        {"negative zero", -0.0, "0.00"},
        {"negative whole", -3, "-3.00"},
        {"negative one decimal", -0.5, "-0.50"},
        {"kopecks", 1234.56, "1234.56"},
        {"three decimals are kept", 12.345, "12.345"},
        {"no thousands separators", 100000, "100000.00"},
        {"a sum in doubles keeps its general text", 0.1 + 0.2, "0.3"},
        {"large amount", 123456789012.34, "123456789012.34"},
        {"fifteen significant digits", 1.0 / 3.0, "0.333333333333333"},
        {"tiny amount", 0.00001, "0.00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dv::SumStr(c.x), c.expected);
    }
}

TEST(Format, GeneralText)
{
    struct Case { const char *name; double x; const char *expected; };
    const Case cases[] = {
        {"zero", 0, "0"},
        {"whole", 150, "150"},
        {"trailing zeros go", 12.5, "12.5"},
        {"negative", -1234.56, "-1234.56"},
        {"15 digits round", 0.1 + 0.2, "0.3"},
        {"smallest without exponent", 0.00001, "0.00001"},
        {"below it", 0.000001, "1E-6"},
        {"largest without exponent", 999999999999999.0, "999999999999999"},
        {"10^15 and more", 1e15, "1E15"},
        {"exponent with fraction", -1.5e20, "-1.5E20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dv::GeneralText(c.x), c.expected);
    }
}

TEST(Format, LastWord)
{
    struct Case { const char *name; std::string s; std::string expected; };
    const Case cases[] = {
        {"district", w("ЛЕНИНСКИЙ Р-Н"), w("Р-Н")},
        {"blanks around", w("  ЛЕСНАЯ УЛ  "), w("УЛ")},
        {"one word", w("МОСКВА"), w("МОСКВА")},
        {"empty", "", ""},
        {"three blanks", "   ", ""},
        {"several words", w("НОВАЯ ЖИЗНЬ П"), w("П")},
        {"two blanks between", w("ТВЕРЬ  Г"), w("Г")},
        {"a tab is part of a word", w("ЛЕСНАЯ\tУЛ"), w("ЛЕСНАЯ\tУЛ")},
        {"trailing control characters are trimmed", w("ТВЕРЬ Г\t\r"), w("Г")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dv::LastWord(c.s), c.expected);
    }
}

} // namespace
