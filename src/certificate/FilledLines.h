// Which lines of a certificate hold something: the lines the certificate form prints.
#pragma once

#include <string_view>

namespace dv {

class CertificateLines;

/// The certificate form has this many slots for income lines and as many for deduction lines.
constexpr int kFormLineSlots = 8;

/// An income line holds something when a code is not blank or an amount is not zero: only such
/// a line can make a rule of the check fire, add to the totals or go into the submission file.
/// The blank lines a new certificate starts with hold nothing.
bool incomeLineFilled(std::string_view kd, double sd, std::string_view ks, double ss);
/// The same for a deduction line.
bool deductionLineFilled(std::string_view kod, double sum);

/// How many filled lines of each kind a certificate has, and where the first one the form has
/// no slot for stands among all its lines (0-based; -1 when all fit).
struct FilledLineCount
{
    int income = 0;
    int deductions = 0;
    int firstIncomeLeftOut = -1;
    int firstDeductionLeftOut = -1;

    bool fitsForm() const { return income <= kFormLineSlots && deductions <= kFormLineSlots; }
};

/// Counts the filled lines of the certificate id in its two line tables, in stored order.
FilledLineCount countFilledLines(CertificateLines &income, CertificateLines &deductions, long long id);

} // namespace dv
