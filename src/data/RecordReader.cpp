#include "data/RecordReader.h"

#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/Table.h"

namespace dv {

namespace {

bool isPad(char c) { return c == ' ' || c == '\0'; }

} // namespace

bool detail::parseStoredNumberFrom(const char *p, int length, const char *b, const char *e, double &value,
                                   bool &null)
{
    while (b < e && isPad(*b))
        ++b;
    while (e > b && isPad(e[-1]))
        --e;
    null = b == e;
    value = 0;
    if (null)
        return true;
    // The form amounts are stored in, digits '.' two digits (at most 15 digits): the integer of
    // the digits over 100, as the pass below gives it, without looking for a sign or a point.
    if (const ptrdiff_t n = e - b; n >= 4 && n <= 16 && e[-3] == '.') {
        uint64_t cents = 0;
        const char *q = b;
        for (unsigned d; q < e - 3 && (d = unsigned(static_cast<unsigned char>(*q)) - unsigned('0')) < 10; ++q)
            cents = cents * 10 + d;
        const unsigned d1 = unsigned(static_cast<unsigned char>(e[-2])) - unsigned('0');
        const unsigned d2 = unsigned(static_cast<unsigned char>(e[-1])) - unsigned('0');
        if (q == e - 3 && q > b && d1 < 10 && d2 < 10) {
            value = double(cents * 100 + d1 * 10 + d2) / 100.0;
            return true;
        }
    }
    // One pass for the usual form (at most 15 significant digits): the integer of the digits
    // divided by an exact power of ten, which is the correctly rounded value. Anything else is
    // left to the general reader, which gives the same double the slow way.
    static constexpr double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *q = b;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    // Zeros in front of the point are not significant; the digits after the first other one are
    // (zeros after the point too). Past 15 significant digits the mantissa is not used.
    const char *digitsStart = q;
    while (q < e && *q == '0')
        ++q;
    const int leadingZeros = int(q - digitsStart);
    uint64_t mantissa = 0;
    int digits = leadingZeros;
    const char *point = nullptr;
    for (; q < e; ++q) {
        const unsigned d = unsigned(static_cast<unsigned char>(*q)) - unsigned('0');
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            ++digits;
        } else if (*q == '.' && !point) {
            point = q;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    const int decimals = point ? int(e - point - 1) : 0;
    const int significant = digits - leadingZeros;
    if (significant > 15 || decimals > 15)
        return codec::parseStored(p, length, value, null);
    const double v = double(mantissa) / powers[decimals];
    value = negative && mantissa != 0 ? -v : v;
    return true;
}

RecordReader::RecordReader(const Table &table) : m_table(table)
{
    const int n = table.fieldCount();
    m_defs.reserve(size_t(n));
    m_offsets.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        m_defs.push_back(table.fieldDef(i));
        m_offsets.push_back(table.fieldOffset(i));
    }
}

double RecordReader::number(const char *record, int field) const
{
    const FieldDef &def = m_defs[size_t(field)];
    const char *p = record + m_offsets[size_t(field)];
    bool ok = true;
    double v = 0;
    if (def.type == FieldType::Numeric) {
        bool null = false;
        ok = parseStoredNumber(p, def.length, v, null);
    } else if (def.type == FieldType::Logical) {
        return codec::logicalValue(p[0]) == 1 ? 1 : 0;
    } else if (def.type == FieldType::Date) {
        throw DbError("Дату поля " + def.name + " таблицы " + m_table.tableName() + " нельзя прочитать как число");
    } else {
        v = codec::numberValue(def, p, ok);
    }
    if (!ok)
        throw DbError("Значение поля " + def.name + " таблицы " + m_table.tableName() + " не является числом");
    return v;
}

bool RecordReader::isNull(const char *record, int field) const
{
    return codec::isNullStored(m_defs[size_t(field)], record + m_offsets[size_t(field)]);
}

bool RecordReader::boolean(const char *record, int field) const
{
    const FieldDef &def = m_defs[size_t(field)];
    const char *p = record + m_offsets[size_t(field)];
    if (def.type == FieldType::Logical)
        return codec::logicalValue(p[0]) == 1;
    return number(record, field) != 0;
}

Date RecordReader::date(const char *record, int field) const
{
    Date d;
    if (m_defs[size_t(field)].type == FieldType::Date)
        Date::fromDbf(record + m_offsets[size_t(field)], d);
    return d;
}

} // namespace dv
