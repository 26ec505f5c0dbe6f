// What adding a certificate writes into its new row besides the ID and the number.
#pragma once

#include "data/Date.h"
#include "data/Schema.h"

#include <string>
#include <vector>

namespace dv {

class Field;
class IniFile;
class Table;

/// One value of a new certificate: a key of section [Default] of the settings file (the built-in
/// value where the key is missing), or today's date for DS.
struct DefaultValue
{
    std::string field;          ///< of base.dbf
    FieldType type = FieldType::Character;
    std::string text;           ///< Character: code page 1251, cut to the field's width
    int number = 0;             ///< Numeric
    bool logical = false;       ///< Logical
    Date date;                  ///< Date

    /// Writes the value into the field of the row being edited or appended.
    void writeInto(Field &f) const;
    /// Writes the value's bytes (def.length of them) as the engine stores it, for rows made
    /// without a cursor.
    void storeInto(const FieldDef &def, char *out) const;
};

/// The values of a new certificate: GNI, DOCUM ("01"), COUNTRY, INDEX, REGION, RAYON, GOROD and
/// PUNKT (empty) as texts, STATUS and MESTO (1) as numbers, P1 … P12 (false), DS today. A text
/// longer than its field (as the open table declares it) is cut to the part that fits and a
/// number the field cannot hold gives way to the built-in value, so that adding never stops at a
/// setting; cutKeys names the keys that did not fit.
struct CertificateDefaults
{
    std::vector<DefaultValue> values;
    std::vector<std::string> cutKeys;
};
CertificateDefaults certificateDefaults(const IniFile &ini, const Table &base);

} // namespace dv
