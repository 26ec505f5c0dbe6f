// The amount and whole-number texts of the submission file: the fast path for amounts of two
// decimals gives exactly what SumStr gives.
#include "export/AmountText.h"
#include "certificate/ValueText.h"
#include "data/RecordReader.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <random>

#include <gtest/gtest.h>

using namespace dv;

namespace {

std::string sum(double x)
{
    std::string s;
    appendSumStr(s, x);
    return s;
}

std::string whole(double x)
{
    std::string s;
    appendWholeText(s, x);
    return s;
}

} // namespace

TEST(SubmissionAmounts, SameTextAsSumStr)
{
    const double fixed[] = {0, -0.0, 150, 12.5, 0.25, -3, -0.5, 1234.56, 12.345, 100000, 0.1 + 0.2,
                            0.01, -0.01, 0.005, 1e-7, 2.675, 9999999999999.99, 1e13, -1e13 + 0.01,
                            123456789012.34, 1e15, 0.3, 1.15, 4.35};
    for (double x : fixed)
        EXPECT_EQ(sum(x), SumStr(x)) << x;

    // Amounts of a two-decimal field at every magnitude, and values between them.
    std::mt19937_64 rng(2001);
    for (int digits = 1; digits <= 15; ++digits) {
        std::uniform_int_distribution<long long> cents(-(long long)std::pow(10.0, digits), (long long)std::pow(10.0, digits));
        for (int i = 0; i < 2000; ++i) {
            const long long c = cents(rng);
            const double x = double(c) / 100.0;
            ASSERT_EQ(sum(x), SumStr(x)) << c;
            const double between = double(c) / 1000.0 + 0.0001;
            ASSERT_EQ(sum(between), SumStr(between)) << between;
        }
    }
}

// A stored amount copied as it stands is what the file writes of the value the engine reads from
// it, and the value read from its digits is the engine's; every other form is left to the long way.
TEST(SubmissionAmounts, StoredAmountsInTheProgramsFormAreTheirOwnText)
{
    const auto stored = [](const std::string &field) {
        const StoredAmount a = storedAmount(field);
        double value = 0;
        bool null = false;
        EXPECT_TRUE(!a.canonical || parseStoredNumber(field.data(), int(field.size()), value, null)) << field;
        if (a.canonical) {
            EXPECT_EQ(std::string(a.text), sum(value)) << field;
            EXPECT_EQ(a.zero, value == 0) << field;
            EXPECT_EQ(a.value, value) << field;   // the very double, for the check's sums
        }
        return a.canonical;
    };
    const std::pair<const char *, bool> cases[] = {
        {"           0.00", true},  {"        1234.50", true},  {"           0.25", true},
        {"999999999999.99", true},  {"1234.05", true},           {"         -12.50", false},
        {"          -0.00", false}, {"         012.50", false},  {"          12.5 ", false},
        {"            .50", false}, {"       1234.500", false},  {"        1234   ", false},
        {"               ", false}, {"         +12.50", false},
        // Every width from 9 to 16 bytes, read eight at a time, and the widths around it.
        {"    1.05", true},          {"     10.05", true},        {"9999999999999.99", true},
        {"0000000000000.00", false}, {"  12 34.50", false},      {"   0012.50", false},
        {"            0.00", true},  {"            0.0 ", false}, {"1.00", true},
        {"12345678901234.00", false}, {"   12.5.00", false},     {"   12a4.50", false},
        {"   :234.50", false},       {"   /234.50", false},       {"   1234,50", false},
        {"  1234.5a", false},        {"   1234. 5", false},       {" 1 234.50", false},
    };
    for (const auto &[field, canonical] : cases)
        EXPECT_EQ(stored(field), canonical) << field;
    EXPECT_FALSE(stored(std::string("      12") + '\0' + "34.50"));
    std::mt19937_64 rng(866);
    std::uniform_int_distribution<long long> cents(0, 99999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        const long long c = cents(rng) >> (i % 40);
        std::string field = std::to_string(c / 100) + "." + char('0' + c % 100 / 10) + char('0' + c % 10);
        field.insert(0, std::max<size_t>(field.size(), 4 + size_t(i) % 14) - field.size(), ' ');
        ASSERT_TRUE(stored(field)) << field;
    }
    // Texts of assorted bytes: taken for the program's form exactly when they are blanks, the
    // digits of the units (no zero in front but a lone one, at most 13), the point, two digits.
    const auto programsForm = [](const std::string &t) {
        const size_t b = t.find_first_not_of(' ');
        if (b == std::string::npos || t.size() - b < 4 || t[t.size() - 3] != '.')
            return false;
        const std::string units = t.substr(b, t.size() - 3 - b), decimals = t.substr(t.size() - 2);
        const auto digits = [](const std::string &d) { return d.find_first_not_of("0123456789") == std::string::npos; };
        return !units.empty() && units.size() <= 13 && digits(units) && digits(decimals) &&
               (units.size() == 1 || units[0] != '0');
    };
    const std::string bytes = std::string("  0123456789.-+,\xC0", 17) + '\0';
    for (int i = 0; i < 40000; ++i) {
        std::string field(size_t(4 + i % 14), ' ');
        const size_t from = std::uniform_int_distribution<size_t>(0, field.size() - 1)(rng);
        for (size_t k = from; k < field.size(); ++k)
            field[k] = bytes[std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(rng)];
        if (i % 2 == 0)
            field[field.size() - 3] = '.';
        ASSERT_EQ(stored(field), programsForm(field)) << field;
    }
}

TEST(SubmissionAmounts, WholeNumbers)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {-0.4, "0"}, {0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {-2.5, "-2"}, {1128.06, "1128"},
        {1127.5, "1128"}, {123456789, "123456789"}, {-7, "-7"}, {1e16, "10000000000000000"},
    };
    for (const auto &[x, text] : cases)
        EXPECT_EQ(whole(x), text) << x;
}

// Whole numbers written from a stored field's digits are what the file writes of the value the
// engine reads from it; other forms are left to the long way.
TEST(SubmissionAmounts, StoredWholesFromTheirDigits)
{
    const auto valueOf = [](const std::string &field) {
        double value = 0;
        bool null = false;
        EXPECT_TRUE(parseStoredNumber(field.data(), int(field.size()), value, null)) << field;
        return value;
    };
    const auto fromAmount = [&](const std::string &field) {
        const StoredAmount a = storedAmount(field);
        EXPECT_TRUE(a.canonical) << field;
        std::string s;
        appendWholeOfStored(s, a);
        EXPECT_EQ(s, whole(valueOf(field))) << field;
        return s;
    };
    const std::pair<const char *, const char *> amounts[] = {
        {"           0.00", "0"},    {"           0.49", "0"},    {"           0.50", "0"},
        {"           0.51", "1"},    {"           1.50", "2"},    {"           2.50", "2"},
        {"        1127.50", "1128"}, {"        1128.06", "1128"}, {"           9.99", "10"},
        {"9999999999999.50", "10000000000000"}, {"9999999999998.50", "9999999999998"},
    };
    for (const auto &[field, text] : amounts)
        EXPECT_EQ(fromAmount(field), text) << field;

    const std::pair<const char *, bool> wholes[] = {
        {"     0", true},  {"   123", true}, {"123456789012345", true}, {"1234567890123456", false},
        {"  0123", false}, {"  -123", false}, {" 12 34", false},        {"      ", false},
        {"  12.0", false}, {"  +123", false},
    };
    for (const auto &[field, digits] : wholes) {
        const std::string_view t = storedWholeText(field);
        EXPECT_EQ(!t.empty(), digits) << field;
        if (!t.empty())
            EXPECT_EQ(std::string(t), whole(valueOf(field))) << field;
    }

    std::mt19937_64 rng(1251);
    std::uniform_int_distribution<long long> cents(0, 999999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        const long long c = cents(rng) >> (i % 50);
        std::string field = std::to_string(c / 100) + "." + char('0' + c % 100 / 10) + char('0' + c % 10);
        field.insert(0, 16 - field.size(), ' ');
        fromAmount(field);
        std::string digits = std::to_string(c);
        digits.insert(0, 16 - digits.size(), ' ');
        ASSERT_EQ(std::string(storedWholeText(digits)), whole(valueOf(digits))) << digits;
    }
}
