#include "certificate/CertificateDefaults.h"

#include "data/Field.h"
#include "data/FieldCodec.h"
#include "data/IniFile.h"
#include "data/Table.h"

#include <algorithm>
#include <cstring>

namespace dv {

void DefaultValue::writeInto(Field &f) const
{
    switch (type) {
    case FieldType::Character:
        f.setAsString(text);
        return;
    case FieldType::Numeric:
        f.setAsFloat(double(number));
        return;
    case FieldType::Logical:
        f.setAsBoolean(logical);
        return;
    case FieldType::Date:
        f.setAsDate(date);
        return;
    }
}

void DefaultValue::storeInto(const FieldDef &def, char *out) const
{
    const size_t len = size_t(def.length);
    std::memset(out, ' ', len);
    switch (type) {
    case FieldType::Character:
        std::memcpy(out, text.data(), std::min(text.size(), len));
        return;
    case FieldType::Numeric:
        codec::formatNumber(double(number), def.length, def.decimals, out);
        return;
    case FieldType::Logical:
        out[0] = logical ? 'T' : 'F';
        return;
    case FieldType::Date:
        std::memcpy(out, date.toDbf().data(), std::min<size_t>(8, len));
        return;
    }
}

CertificateDefaults certificateDefaults(const IniFile &ini, const Table &base)
{
    CertificateDefaults d;
    const auto defOf = [&base](const char *field) -> const FieldDef & {
        return base.fieldDef(base.schema().fieldIndex(field));
    };
    const auto cut = [&d](const char *key) {
        for (const std::string &k : d.cutKeys)
            if (k == key)
                return;
        d.cutKeys.push_back(key);
    };
    const auto text = [&](const char *field, const char *key, const char *builtIn) {
        DefaultValue v;
        v.field = field;
        v.text = ini.readString("Default", key, builtIn);
        const FieldDef &def = defOf(field);
        if (def.type == FieldType::Character && v.text.size() > size_t(def.length)) {
            v.text.resize(size_t(def.length));
            cut(key);
        }
        d.values.push_back(std::move(v));
    };
    const auto number = [&](const char *field, const char *key, int builtIn) {
        DefaultValue v;
        v.field = field;
        v.type = FieldType::Numeric;
        v.number = ini.readInteger("Default", key, builtIn);
        const FieldDef &def = defOf(field);
        std::string bytes(size_t(def.length), ' ');
        if (def.type == FieldType::Numeric && !codec::formatNumber(double(v.number), def.length, def.decimals, bytes.data())) {
            v.number = builtIn;
            cut(key);
        }
        d.values.push_back(std::move(v));
    };
    text("GNI", "GNI", "");
    text("DOCUM", "Docum", "01");
    text("COUNTRY", "Country", "");
    text("INDEX", "Index", "");
    text("REGION", "Region", "");
    text("RAYON", "Rayon", "");
    text("GOROD", "Gorod", "");
    text("PUNKT", "Punkt", "");
    number("STATUS", "Status", 1);
    number("MESTO", "Mesto", 1);
    for (int m = 1; m <= 12; ++m) {
        DefaultValue v;
        v.field = "P" + std::to_string(m);
        v.type = FieldType::Logical;
        v.logical = ini.readBool("Default", v.field, false);
        d.values.push_back(std::move(v));
    }
    DefaultValue ds;
    ds.field = "DS";
    ds.type = FieldType::Date;
    ds.date = Date::today();
    d.values.push_back(std::move(ds));
    return d;
}

} // namespace dv
