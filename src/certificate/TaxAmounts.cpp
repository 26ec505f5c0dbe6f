/*
 * Works out a certificate's tax in steps: codes pick a group, LineSums adds the lines up per
 * group, and further functions lead from the total to the taxable amount, the calculated tax and
 * the withheld tax. The later steps take stored doubles, so the rounding of one step carries into
 * the next.
 */
#include "certificate/TaxAmounts.h"

#include <cmath>

namespace dv {

// The comparison is exact, so a code with padding around it falls into General.
TaxGroup incomeGroupOf(std::string_view kd)
{
    if (kd == "6001")
        return TaxGroup::K;
    if (kd == "6002" || kd == "6003")
        return TaxGroup::M;
    return TaxGroup::General;
}

TaxGroup deductionGroupOf(std::string_view kod)
{
    return kod == "11" ? TaxGroup::K : TaxGroup::General;
}

const char *groupPrefix(TaxGroup g)
{
    switch (g) {
    case TaxGroup::K:
        return "K";
    case TaxGroup::M:
        return "M";
    case TaxGroup::General:
        break;
    }
    return "S";
}

void LineSums::addIncome(std::string_view kd, double sd, double ss)
{
    // The enumeration's values serve as array indexes, so they must stay 0 to kTaxGroups - 1.
    const int g = int(incomeGroupOf(kd));
    income[g] += sd;
    discounts[g] += ss;
}

void LineSums::addDeduction(std::string_view kod, double sum)
{
    deductions[int(deductionGroupOf(kod))] += sum;
}

long double roundHalfEven(long double x)
{
    const long double f = std::floor(x);
    const long double diff = x - f;
    if (diff > 0.5L)
        return f + 1;
    if (diff < 0.5L)
        return f;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd)
    // gives -2.
    return std::fmod(f, 2.0L) == 0 ? f : f + 1;
}

double taxableAmount(double storedTotal, double discounts, double deductions)
{
    // The test against 0 is on the stored double.
    const double stored = static_cast<double>(static_cast<long double>(storedTotal) - discounts - deductions);
    return stored < 0 ? 0.0 : stored;
}

double calculatedTax(double storedTaxable, int rate)
{
    // At rate 13, 1150 gives 149.5 and so 150, while 1250 gives 162.5 and so 162.
    return static_cast<double>(roundHalfEven(static_cast<long double>(storedTaxable) / 100 * static_cast<long double>(rate)));
}

double withheldTax(double storedCalculated)
{
    return static_cast<double>(roundHalfEven(storedCalculated));
}

} // namespace dv
