/*
 * Finds the next free certificate ID from the stored counter and the IDs in three tables, and
 * raises the counter before returning it.
 */
#include "certificate/CertificateIds.h"

#include "data/IniFile.h"
#include "data/Table.h"

#include <algorithm>
#include <cmath>

namespace dv {

long long highestValue(Table &table, const std::string &field)
{
    const int fi = table.schema().fieldIndex(field);
    if (fi < 0 || !table.isOpen())
        return 0;
    const double v = table.highestValue(fi);
    // std::llround has no defined result for NaN or infinity, hence the test before it.
    return std::isfinite(v) ? std::max(0LL, std::llround(v)) : 0;
}

long long reserveCertificateIds(IniFile &settings, Table &base, Table &dohod, Table &vychet, long long count,
                                const std::function<void(long long, long long)> &beforeWrite)
{
    const IniFile::CounterLock counter(settings);
    const long long stored = settings.readInteger("System", "LastID", 1);
    long long last = stored;
    for (Table *t : {&base, &dohod, &vychet})
        last = std::max(last, highestValue(*t, "ID"));
    // With LastID 40, a highest ID of 57 and count 3, first is 58 and LastID becomes 60; a count
    // below 1 still reserves one.
    const long long first = last + 1;
    if (beforeWrite)
        beforeWrite(stored, last + std::max(count, 1LL));
    settings.writeString("System", "LastID", std::to_string(last + std::max(count, 1LL)));
    return first;
}

} // namespace dv
