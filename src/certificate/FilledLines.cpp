/*
 * Counts the lines of a certificate that hold a code or an amount, and finds where the form's
 * slots run out. One test per kind of line decides what is filled.
 */
#include "certificate/FilledLines.h"

#include "data/CertificateLines.h"
#include "certificate/ValueText.h"

namespace dv {

bool incomeLineFilled(std::string_view kd, double sd, std::string_view ks, double ss)
{
    // A negative amount counts as filled too.
    return !IsBlank(kd) || sd != 0 || !IsBlank(ks) || ss != 0;
}

bool deductionLineFilled(std::string_view kod, double sum)
{
    return !IsBlank(kod) || sum != 0;
}

FilledLineCount countFilledLines(CertificateLines &income, CertificateLines &deductions, long long id)
{
    FilledLineCount n;
    {
        const RecordReader &f = income.fields();
        const int kd = income.field("KD"), sd = income.field("SD"), ks = income.field("KS"),
                  ss = income.field("SS");
        int at = 0;
        for (const uint32_t rec : income.of(id)) {
            const char *r = income.record(rec);
            // The count rises only for filled lines, while at moves on for blank ones too. With
            // ten lines and only the third blank, the ninth filled line is at position 9, which is
            // kept because the equality holds just once.
            if (incomeLineFilled(f.text(r, kd), f.number(r, sd), f.text(r, ks), f.number(r, ss))
                && ++n.income == kFormLineSlots + 1)
                n.firstIncomeLeftOut = at;
            ++at;
        }
    }
    const RecordReader &f = deductions.fields();
    const int kod = deductions.field("KOD"), sum = deductions.field("SUM");
    int at = 0;
    for (const uint32_t rec : deductions.of(id)) {
        const char *r = deductions.record(rec);
        if (deductionLineFilled(f.text(r, kod), f.number(r, sum)) && ++n.deductions == kFormLineSlots + 1)
            n.firstDeductionLeftOut = at;
        ++at;
    }
    return n;
}

} // namespace dv
