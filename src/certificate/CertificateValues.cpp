/*
 * Turns a certificate's record and its lines into codes and amounts ready for use. The constructor
 * resolves field names to indexes once, and read() then works by index for each certificate,
 * filling an object the caller supplies. The codes and amount texts are views, not copies, so they
 * must not outlive the bytes they refer to.
 */
#include "certificate/CertificateValues.h"

#include "data/Table.h"

#include <span>
#include <string>

namespace dv {

CertificateValueReader::CertificateValueReader(Table &base, CertificateLines &income,
                                               CertificateLines &deductions)
    : m_base(base), m_income(income), m_deductions(deductions)
{
    auto f = [&base](const std::string &name) { return base.fieldByName(name).index(); };
    for (size_t m = 0; m < 12; ++m)
        m_fields.months[m] = f("SD" + std::to_string(m + 1));
    // The rows follow the order S, K, M and the columns total, then taxable, so groups[1][1] is
    // KOBL; read() walks them in the same order.
    const char *groups[3][2] = {{"SOBCH", "SOBL"}, {"KOBCH", "KOBL"}, {"MOBCH", "MOBL"}};
    for (size_t g = 0; g < 3; ++g)
        for (size_t i = 0; i < 2; ++i)
            m_fields.groups[g][i] = f(groups[g][i]);
    m_fields.kd = income.field("KD");
    m_fields.sd = income.field("SD");
    m_fields.ks = income.field("KS");
    m_fields.ss = income.field("SS");
    m_fields.kod = deductions.field("KOD");
    m_fields.sum = deductions.field("SUM");
}

void CertificateValueReader::read(const char *record, long long id, bool gathered, Hints &hints,
                                  CertificateValues &v) const
{
    const Fields &k = m_fields;
    v.record = record;
    v.id = id;

    // Each value is written where it stays (not built aside and copied in).
    const RecordReader &in = m_income.fields();
    const std::span<const uint32_t> income = gathered ? m_income.lookup(id, hints.income) : m_income.of(id);
    // A reused object keeps its elements here, so old content can remain: readStoredAmount sets
    // only canonical for an amount in another form, and its text, value and zero may then belong
    // to an earlier certificate. Test canonical first.
    v.income.resize(income.size());
    for (size_t i = 0; i < income.size(); ++i) {
        IncomeLineValues &l = v.income[i];
        const char *r = m_income.record(income[i]);
        l.record = r;
        l.kd = in.text(r, k.kd);
        l.ks = in.text(r, k.ks);
        readStoredAmount(in.text(r, k.sd), l.sd);
        readStoredAmount(in.text(r, k.ss), l.ss);
    }
    const RecordReader &de = m_deductions.fields();
    const std::span<const uint32_t> deductions =
        gathered ? m_deductions.lookup(id, hints.deductions) : m_deductions.of(id);
    v.deductions.resize(deductions.size());
    for (size_t i = 0; i < deductions.size(); ++i) {
        DeductionLineValues &l = v.deductions[i];
        const char *r = m_deductions.record(deductions[i]);
        l.record = r;
        l.kod = de.text(r, k.kod);
        readStoredAmount(de.text(r, k.sum), l.sum);
    }
    for (size_t m = 0; m < 12; ++m)
        readStoredAmount(m_base.text(record, k.months[m]), v.months[m]);
    for (size_t g = 0; g < 3; ++g)
        for (size_t i = 0; i < 2; ++i)
            readStoredAmount(m_base.text(record, k.groups[g][i]), v.groups[g][i]);
}

} // namespace dv
