#include "data/Field.h"

#include "data/Codepage.h"
#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/NumberText.h"
#include "data/Table.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace dv {

namespace {

std::string shortest(double v)
{
    return numtext::general(v, 15);
}

bool isTrue(const std::string &t)
{
    // T, Y, Д (Да) and 1 mean true; F, N, Н (Нет) and 0 false. 0xC4/0xE4 are Д/д, 0xCD/0xED Н/н.
    if (t.size() != 1)
        return t == "true" || t == "TRUE";
    const unsigned char c = static_cast<unsigned char>(t[0]);
    return c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1' || c == 0xC4 || c == 0xE4;
}

bool isFalse(const std::string &t)
{
    if (t.size() != 1)
        return t == "false" || t == "FALSE";
    const unsigned char c = static_cast<unsigned char>(t[0]);
    return c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == '0' || c == 0xCD || c == 0xED;
}

std::string strip(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/// "DD.MM.YYYY" (day and month of one or two digits) or "YYYYMMDD"; false for anything else.
bool parseDateText(const std::string &t, Date &out)
{
    if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos)
        return Date::fromDbf(t.c_str(), out) && !out.isNull();
    int d = 0, m = 0, y = 0, n = 0;
    char tail = 0;
    if (std::sscanf(t.c_str(), "%2d.%2d.%4d%n%c", &d, &m, &y, &n, &tail) < 3 || n != int(t.size()))
        return false;
    if (t.find_first_not_of("0123456789.") != std::string::npos || t.size() - t.rfind('.') != 5)
        return false;
    out = Date{y, m, d};
    return out.isValid();
}

} // namespace

Field::Field(Table &table, int index) : m_table(table), m_index(index) {}

const FieldDef &Field::def() const { return m_table.fieldDef(m_index); }

const char *Field::slot() const
{
    const char *r = m_table.currentRecord();
    return r ? r + m_table.fieldOffset(m_index) : nullptr;
}

std::string Field::describe() const { return "поля " + name() + " таблицы " + m_table.tableName(); }

bool Field::isNull() const
{
    const char *p = slot();
    return !p || codec::isNullStored(def(), p);
}

std::string Field::asString() const
{
    const char *p = slot();
    return p ? codec::displayText(def(), p) : std::string();
}

std::string Field::displayText() const { return asString(); }

double Field::asFloat() const
{
    const char *p = slot();
    if (!p)
        return 0;
    switch (type()) {
    case FieldType::Logical:
        return codec::logicalValue(p[0]) == 1 ? 1 : 0;
    case FieldType::Date:
        throw DbError("Дату " + describe() + " нельзя прочитать как число");
    default: {
        if (type() == FieldType::Numeric && !m_table.isEditing())
            return m_table.numberAt(uint32_t(m_table.recNo()), m_index);   // decoded once
        bool ok = true;
        const double v = codec::numberValue(def(), p, ok);
        if (!ok)
            throw DbError("Значение " + describe() + " не является числом");
        return v;
    }
    }
}

int Field::asInteger() const
{
    const double r = std::nearbyint(asFloat());
    if (!(r >= double(std::numeric_limits<int>::min()) && r <= double(std::numeric_limits<int>::max())))
        throw DbError("Значение " + describe() + " слишком велико для целого числа");
    return int(r);
}

int16_t Field::asSmallInt() const
{
    const int v = asInteger();
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        throw DbError("Значение " + describe() + " не помещается в короткое целое");
    return int16_t(v);
}

bool Field::asBoolean() const
{
    const char *p = slot();
    if (!p)
        return false;
    switch (type()) {
    case FieldType::Logical:
        return codec::logicalValue(p[0]) == 1;
    case FieldType::Numeric:
        return asFloat() != 0;
    case FieldType::Date:
        return !isNull();
    case FieldType::Character:
        return isTrue(codec::trimmed(p, def().length));
    }
    return false;
}

Date Field::asDate() const
{
    const char *p = slot();
    Date d;
    if (!p)
        return d;
    switch (type()) {
    case FieldType::Date:
        Date::fromDbf(p, d);
        return d;
    case FieldType::Character: {
        const std::string t = strip(codec::trimmed(p, def().length));
        if (!t.empty() && !parseDateText(t, d))
            throw DbError("Значение " + describe() + " не является датой");
        return d;
    }
    default:
        throw DbError("Значение " + describe() + " нельзя прочитать как дату");
    }
}

void Field::write(const char *bytes)
{
    char *r = m_table.editRecord();
    std::memcpy(r + m_table.fieldOffset(m_index), bytes, size_t(def().length));
    m_table.fieldWritten(*this);
}

void Field::clear()
{
    m_table.editRecord();
    const std::string blank(size_t(def().length), ' ');
    write(blank.data());
}

namespace {

/// Digits after the decimal separator of a plain number text, trailing zeros not counted;
/// 0 for a text in exponent form, whose decimals the parsed value decides.
int significantDecimals(const std::string &t)
{
    if (t.find_first_of("eE") != std::string::npos)
        return 0;
    const auto sep = t.find_first_of(".,");
    if (sep == std::string::npos)
        return 0;
    auto end = t.find_last_not_of(" \0");
    if (end == std::string::npos || end <= sep)
        return 0;
    while (end > sep && t[end] == '0')
        --end;
    return int(end - sep);
}

} // namespace

void Field::setAsString(const std::string &text)
{
    m_table.editRecord();
    const FieldDef &f = def();
    switch (f.type) {
    case FieldType::Character: {
        if (int(text.size()) > f.length)
            throw DbError("Текст \"" + cp::utf8From1251(text) + "\" длиннее " + describe() + " (не более "
                          + std::to_string(f.length) + " знаков)");
        std::string bytes = text;
        bytes.resize(size_t(f.length), ' ');
        write(bytes.data());
        return;
    }
    case FieldType::Numeric: {
        const std::string t = strip(text);
        if (t.empty()) {
            clear();
            return;
        }
        double v = 0;
        if (!codec::parseText(t, v))
            throw DbError("\"" + cp::utf8From1251(text) + "\" не является числом (значение " + describe() + ")");
        // A typed text keeps every digit it shows: more decimals than the field holds are refused,
        // not rounded away (computed values written with setAsFloat are rounded to the field).
        if (significantDecimals(t) > f.decimals)
            throw DbError("В числе \"" + cp::utf8From1251(text) + "\" больше знаков в дробной части, чем вмещает поле "
                          + name() + " таблицы " + m_table.tableName() + " (не более " + std::to_string(f.decimals)
                          + ")");
        setAsFloat(v);
        return;
    }
    case FieldType::Date: {
        const std::string t = strip(text);
        if (t.find_first_not_of(" .") == std::string::npos) {
            clear();
            return;
        }
        Date d;
        if (!parseDateText(t, d))
            throw DbError("Неверная дата \"" + cp::utf8From1251(text) + "\" (значение " + describe() + ")");
        setAsDate(d);
        return;
    }
    case FieldType::Logical: {
        const std::string t = strip(text);
        if (t.empty()) {
            clear();
            return;
        }
        if (isTrue(t))
            setAsBoolean(true);
        else if (isFalse(t))
            setAsBoolean(false);
        else
            throw DbError("\"" + cp::utf8From1251(text) + "\" не является логическим значением (значение "
                          + describe() + ")");
        return;
    }
    }
}

void Field::setAsFloat(double value)
{
    m_table.editRecord();
    const FieldDef &f = def();
    switch (f.type) {
    case FieldType::Numeric: {
        std::string bytes(size_t(f.length), ' ');
        if (!codec::formatNumber(value, f.length, f.decimals, bytes.data())) {
            if (!std::isfinite(value))
                throw DbError("Недопустимое числовое значение " + describe());
            throw DbError("Слишком большое значение " + numtext::shown(shortest(value)) + " для " + describe());
        }
        write(bytes.data());
        return;
    }
    case FieldType::Character:
        if (!std::isfinite(value))
            throw DbError("Недопустимое числовое значение " + describe());
        setAsString(shortest(value));
        return;
    case FieldType::Logical:
        setAsBoolean(value != 0);
        return;
    case FieldType::Date:
        throw DbError("В " + std::string("поле ") + name() + " таблицы " + m_table.tableName()
                      + " нельзя записать число");
    }
}

void Field::setAsInteger(int value) { setAsFloat(double(value)); }

void Field::setAsBoolean(bool value)
{
    m_table.editRecord();
    switch (type()) {
    case FieldType::Logical: {
        const char c = value ? 'T' : 'F';
        write(&c);
        return;
    }
    case FieldType::Numeric:
        setAsFloat(value ? 1 : 0);
        return;
    case FieldType::Character:
        setAsString(value ? "T" : "F");
        return;
    case FieldType::Date:
        throw DbError("В поле " + name() + " таблицы " + m_table.tableName() + " нельзя записать логическое значение");
    }
}

void Field::setAsDate(const Date &value)
{
    m_table.editRecord();
    if (!value.isNull() && !value.isValid()) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", value.day, value.month, value.year);
        throw DbError(std::string("Недопустимая дата ") + buf + " для " + describe());
    }
    switch (type()) {
    case FieldType::Date: {
        const std::string bytes = value.toDbf();
        write(bytes.data());
        return;
    }
    case FieldType::Character:
        setAsString(value.toDisplay());
        return;
    default:
        throw DbError("В поле " + name() + " таблицы " + m_table.tableName() + " нельзя записать дату");
    }
}

} // namespace dv
