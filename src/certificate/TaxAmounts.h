// The tax amounts of a certificate as the page "Налоги" computes them: the group each income and
// deduction code falls in, the running sums over the certificate's lines and the steps from them
// to the twelve amounts of base.dbf. The editor's tax page and the demo data both use them.
#pragma once

#include <string_view>

namespace dv {

/// The groups of the tax page; each gives the first letter of its amount fields (SOBCH, KOBCH,
/// MOBCH, ...). Deductions fall only in General and K.
enum class TaxGroup { General, K, M };
constexpr int kTaxGroups = 3;

/// K for income code 6001, M for 6002 and 6003, General for every other code.
TaxGroup incomeGroupOf(std::string_view kd);
/// K for deduction code 11, General for every other code.
TaxGroup deductionGroupOf(std::string_view kod);
/// "S", "K" or "M".
const char *groupPrefix(TaxGroup g);

/// The running sums of the tax page over a certificate's lines, added in line order: income and
/// discounts per group, deductions for General and K (M has none).
struct LineSums
{
    double income[kTaxGroups] = {};
    double discounts[kTaxGroups] = {};
    double deductions[kTaxGroups] = {};

    void addIncome(std::string_view kd, double sd, double ss);
    void addDeduction(std::string_view kod, double sum);
};

/// The taxable amount of a group (…OBL): the stored total less discounts and deductions, the
/// difference formed in extended precision; 0 when the stored double is below 0.
double taxableAmount(double storedTotal, double discounts, double deductions);
/// The calculated tax (…ISCH) of the stored taxable amount: amount / 100 * rate in extended
/// precision, rounded to the whole.
double calculatedTax(double storedTaxable, int rate);
/// The withheld tax (…UD): the stored calculated tax rounded to the whole.
double withheldTax(double storedCalculated);

/// Rounds to the nearest whole number, halves to the even one.
long double roundHalfEven(long double x);

} // namespace dv
