#include "data/Schema.h"

#include "data/Codepage.h"

#include <strings.h>

namespace dv {

int TableSchema::fieldIndex(const std::string &name) const
{
    // Names are nearly always given as the schema spells them: a plain comparison finds them
    // before the one without regard to case is tried.
    // The length and the last letter tell most names apart before their bytes are compared.
    if (!name.empty())
        for (size_t i = 0; i < fields.size(); ++i) {
            const std::string &f = fields[i].name;
            if (f.size() == name.size() && f.back() == name.back() && f == name)
                return int(i);
        }
    for (size_t i = 0; i < fields.size(); ++i)
        if (::strcasecmp(fields[i].name.c_str(), name.c_str()) == 0)
            return int(i);
    return -1;
}

namespace {

/// Captions are written here in UTF-8 and kept in code page 1251 like every text of the core.
std::string cp1251(const char *utf8)
{
    return cp::cp1251FromUtf8(utf8).value_or(std::string());
}

FieldDef chr(const char *name, int length, const char *caption = "", int width = 0)
{
    return FieldDef{name, FieldType::Character, length, 0, cp1251(caption), width};
}

FieldDef num(const char *name, int length, int decimals, const char *caption = "", int width = 0)
{
    return FieldDef{name, FieldType::Numeric, length, decimals, cp1251(caption), width};
}

FieldDef amount(const std::string &name, const char *caption = "", int width = 0)
{
    return FieldDef{name, FieldType::Numeric, 15, 2, cp1251(caption), width};
}

FieldDef date(const char *name)
{
    return FieldDef{name, FieldType::Date, 8, 0, {}, 0};
}

FieldDef logical(const std::string &name)
{
    return FieldDef{name, FieldType::Logical, 1, 0, {}, 0};
}

FieldDef id() { return num("ID", 11, 0); }

TableSchema makeBase()
{
    TableSchema s;
    s.fileName = "base.dbf";
    s.fields = {
        id(),
        chr("MARK", 1, " "),
        num("NSPRAV", 10, 0, "Спр. №"),
        date("DS"),
        chr("INN", 12),
        chr("GNI", 4),
        chr("FNAME", 15, "Имя"),
        chr("SNAME", 15, "Отчество"),
        chr("LNAME", 30, "Фамилия"),
        chr("DOCUM", 2),
        chr("SERIA", 25),
        date("DR"),
        chr("COUNTRY", 3),
        chr("INDEX", 6),
        chr("REGION", 2),
        chr("RAYON", 30),
        chr("GOROD", 30),
        chr("PUNKT", 30),
        chr("STREET", 30),
        chr("DOM", 10),
        chr("KORPUS", 10),
        chr("KVART", 10),
        num("STATUS", 6, 0),
        num("MESTO", 6, 0),
    };
    for (int m = 1; m <= 12; ++m)
        s.fields.push_back(logical("P" + std::to_string(m)));
    for (int m = 1; m <= 12; ++m)
        s.fields.push_back(amount("SD" + std::to_string(m)));
    s.fields.push_back(chr("NAIM", 100));
    for (const char *group : {"S", "K", "M"})
        for (const char *part : {"OBCH", "OBL", "ISCH", "UD"})
            s.fields.push_back(amount(std::string(group) + part));
    s.fields.push_back(amount("SN"));
    s.fields.push_back(amount("SV"));
    s.tags = {{"NSPRAV", {"NSPRAV"}}, {"NAME", {"LNAME", "FNAME", "SNAME"}}};
    return s;
}

TableSchema makeDohod()
{
    TableSchema s;
    s.fileName = "dohod.DBF";
    s.fields = {
        id(),
        chr("KD", 4, "Код дохода"),
        amount("SD", "Сумма дохода", 23),
        chr("KS", 2, "Код скидки"),
        amount("SS", "Сумма скидки (расхода)", 27),
    };
    return s;
}

TableSchema makeVychet()
{
    TableSchema s;
    s.fileName = "vychet.DBF";
    s.fields = {id(), chr("KOD", 2, "Код"), amount("SUM", "Сумма", 19)};
    return s;
}

TableSchema makeReference(const char *fileName, int kodLength, int kodWidth, int textLength, int textWidth)
{
    TableSchema s;
    s.fileName = fileName;
    s.fields = {chr("KOD", kodLength, "Код", kodWidth), chr("TEXT", textLength, "Наименование", textWidth)};
    s.tags = {{"KOD", {"KOD"}}};
    return s;
}

} // namespace

const TableSchema &baseSchema()
{
    static const TableSchema s = makeBase();
    return s;
}

const TableSchema &dohodSchema()
{
    static const TableSchema s = makeDohod();
    return s;
}

const TableSchema &vychetSchema()
{
    static const TableSchema s = makeVychet();
    return s;
}

const TableSchema &sdocSchema()
{
    static const TableSchema s = makeReference("sdoc.dbf", 2, 0, 50, 0);
    return s;
}

const TableSchema &sskidSchema()
{
    static const TableSchema s = makeReference("sskid.dbf", 2, 0, 70, 0);
    return s;
}

const TableSchema &svychSchema()
{
    static const TableSchema s = makeReference("svych.dbf", 2, 0, 70, 0);
    return s;
}

const TableSchema &sdohodSchema()
{
    static const TableSchema s = makeReference("sdohod.dbf", 4, 7, 70, 70);
    return s;
}

const TableSchema &sregSchema()
{
    static const TableSchema s = makeReference("sreg.dbf", 2, 0, 50, 0);
    return s;
}

const TableSchema &sadrSchema()
{
    static const TableSchema s = makeReference("sadr.dbf", 12, 0, 50, 50);
    return s;
}

const std::vector<const TableSchema *> &allSchemas()
{
    static const std::vector<const TableSchema *> all = {
        &baseSchema(),  &dohodSchema(),  &vychetSchema(), &sdocSchema(), &sskidSchema(),
        &svychSchema(), &sdohodSchema(), &sregSchema(),   &sadrSchema(),
    };
    return all;
}

} // namespace dv
