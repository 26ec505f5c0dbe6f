#include "certificate/CertificateValues.h"

#include "data/Table.h"

#include <string>

namespace dv {

CertificateValueReader::CertificateValueReader(Table &base, CertificateLines &income,
                                               CertificateLines &deductions)
    : m_base(base), m_income(income), m_deductions(deductions)
{
    auto f = [&base](const std::string &name) { return base.fieldByName(name).index(); };
    for (size_t m = 0; m < 12; ++m)
        m_fields.months[m] = f("SD" + std::to_string(m + 1));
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

    const RecordReader &in = m_income.fields();
    v.income.clear();
    for (const uint32_t line : gathered ? m_income.lookup(id, hints.income) : m_income.of(id)) {
        const char *l = m_income.record(line);
        v.income.push_back({l, in.text(l, k.kd), in.text(l, k.ks), storedAmount(in.text(l, k.sd)),
                            storedAmount(in.text(l, k.ss))});
    }
    const RecordReader &de = m_deductions.fields();
    v.deductions.clear();
    for (const uint32_t line : gathered ? m_deductions.lookup(id, hints.deductions) : m_deductions.of(id)) {
        const char *l = m_deductions.record(line);
        v.deductions.push_back({l, de.text(l, k.kod), storedAmount(de.text(l, k.sum))});
    }
    for (size_t m = 0; m < 12; ++m)
        v.months[m] = storedAmount(m_base.text(record, k.months[m]));
    for (size_t g = 0; g < 3; ++g)
        for (size_t i = 0; i < 2; ++i)
            v.groups[g][i] = storedAmount(m_base.text(record, k.groups[g][i]));
}

} // namespace dv
