// The amount and whole-number texts of the submission file: the fast path for amounts of two
// decimals gives exactly what SumStr gives.
#include "export/AmountText.h"
#include "certificate/ValueText.h"
#include "data/RecordReader.h"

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
// it; every other form is left to the long way.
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
        }
        return a.canonical;
    };
    const std::pair<const char *, bool> cases[] = {
        {"           0.00", true},  {"        1234.50", true},  {"           0.25", true},
        {"999999999999.99", true},  {"1234.05", true},           {"         -12.50", false},
        {"          -0.00", false}, {"         012.50", false},  {"          12.5 ", false},
        {"            .50", false}, {"       1234.500", false},  {"        1234   ", false},
        {"               ", false}, {"         +12.50", false},
    };
    for (const auto &[field, canonical] : cases)
        EXPECT_EQ(stored(field), canonical) << field;
    EXPECT_FALSE(stored(std::string("      12") + '\0' + "34.50"));
    std::mt19937_64 rng(866);
    std::uniform_int_distribution<long long> cents(0, 99999999999999LL);
    for (int i = 0; i < 20000; ++i) {
        const long long c = cents(rng) >> (i % 40);
        std::string field = std::to_string(c / 100) + "." + char('0' + c % 100 / 10) + char('0' + c % 10);
        field.insert(0, 15 - field.size(), ' ');
        ASSERT_TRUE(stored(field)) << field;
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
