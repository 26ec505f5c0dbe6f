#include "CertificateIds.h"

#include "FieldCodec.h"
#include "IniFile.h"
#include "Table.h"

#include <algorithm>
#include <cmath>

namespace dv {

long long highestValue(Table &table, const std::string &field)
{
    const int fi = table.schema().fieldIndex(field);
    if (fi < 0 || !table.isOpen())
        return 0;
    const bool filtered = table.filtered();
    if (filtered) {
        table.disableControls();
        table.setFiltered(false);
    }
    long long best = 0;
    const FieldDef &def = table.fieldDef(fi);
    const int offset = table.fieldOffset(fi);
    const int n = table.recordCount();
    for (int pos = 0; pos < n; ++pos) {
        double v = 0;
        bool null = false;
        if (codec::parseStored(table.recordAt(pos) + offset, def.length, v, null) && !null)
            best = std::max(best, std::llround(v));
    }
    if (filtered) {
        table.setFiltered(true);
        table.enableControls();
    }
    return best;
}

long long reserveCertificateIds(IniFile &settings, Table &base, Table &dohod, Table &vychet, long long count)
{
    long long last = settings.readInteger("System", "LastID", 1);
    for (Table *t : {&base, &dohod, &vychet})
        last = std::max(last, highestValue(*t, "ID"));
    const long long first = last + 1;
    settings.writeString("System", "LastID", std::to_string(last + std::max(count, 1LL)));
    return first;
}

} // namespace dv
