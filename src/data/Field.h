#pragma once

#include "data/Date.h"
#include "data/Schema.h"

#include <cstdint>
#include <string>

namespace dv {

class Table;

/// One field of a table, read from and written to the table's current row.
/// A Field object lives as long as its table and may be kept (fieldByName returns the same one).
/// Texts are code page 1251 without trailing blanks. Reading a null field gives "", 0, false or
/// the null date. Writing needs the table in the edit or insert state and throws DbError
/// otherwise, and also for a value that does not fit the field (a text longer than the field, a
/// number whose whole part needs more digits than the field has, an impossible date). A number
/// with more decimals than the field declares is rounded to the field's decimals, halves to even.
class Field
{
public:
    Field(Table &table, int index);

    const FieldDef &def() const;
    const std::string &name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return m_index; }
    Table &table() const { return m_table; }

    bool isNull() const;
    std::string asString() const;
    double asFloat() const;
    /// The number rounded to the nearest whole number (halves to even); logicals give 0 or 1.
    int asInteger() const;
    /// A 16-bit value; the number must fit, otherwise DbError.
    int16_t asSmallInt() const;
    bool asBoolean() const;
    Date asDate() const;
    /// The text a box or grid cell shows: texts as stored (trimmed), numbers in their shortest
    /// general form ("5", "12.5", "-3"), dates "DD.MM.YYYY", logicals "T"/"F", null as "".
    std::string displayText() const;

    void setAsString(const std::string &cp1251);   ///< for numbers and dates parses the text; "" clears
    void setAsFloat(double value);
    void setAsInteger(int value);
    void setAsBoolean(bool value);
    void setAsDate(const Date &value);              ///< the null date clears
    void clear();                                   ///< makes the field null (blank)

private:
    Table &m_table;
    int m_index;

    const char *slot() const;            ///< the field's bytes in the current row, nullptr when none
    std::string describe() const;        ///< "поля X таблицы Y", for messages
    void write(const char *bytes);       ///< def().length bytes into the edit buffer
};

} // namespace dv
