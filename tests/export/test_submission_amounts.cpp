// The amount and whole-number texts of the submission file: the fast path for amounts of two
// decimals gives exactly what SumStr gives.
#include "export/AmountText.h"
#include "certificate/ValueText.h"

#include <cmath>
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

TEST(SubmissionAmounts, WholeNumbers)
{
    const std::pair<double, const char *> cases[] = {
        {0, "0"}, {-0.4, "0"}, {0.5, "0"}, {1.5, "2"}, {2.5, "2"}, {-2.5, "-2"}, {1128.06, "1128"},
        {1127.5, "1128"}, {123456789, "123456789"}, {-7, "-7"}, {1e16, "10000000000000000"},
    };
    for (const auto &[x, text] : cases)
        EXPECT_EQ(whole(x), text) << x;
}
