#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dv {

/// A dBASE field type as the file declares it.
enum class FieldType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

struct FieldDef
{
    std::string name;         ///< ASCII, capitals, at most 10 characters
    FieldType type = FieldType::Character;
    int length = 1;           ///< bytes in the record (dates 8, logicals 1)
    int decimals = 0;         ///< numbers only
    std::string caption;      ///< display label (code page 1251), empty when none is set
    int displayWidth = 0;     ///< characters a grid column offers; 0 means the field's length
};

/// An index tag: rows ordered by the concatenated key fields, ties by record number.
/// A numeric key field orders by value (null first); a character field by its blank-padded text.
struct TagDef
{
    std::string name;
    std::vector<std::string> fields;
};

struct TableSchema
{
    std::string fileName;     ///< as the program names it, e.g. "dohod.DBF"
    std::vector<FieldDef> fields;
    std::vector<TagDef> tags;

    /// Index of the field with this name (without regard to case), or -1.
    int fieldIndex(const std::string &name) const;
};

// The nine tables of a data folder, in the opening order.
const TableSchema &baseSchema();    ///< base.dbf, the certificates
const TableSchema &dohodSchema();   ///< dohod.DBF, income lines
const TableSchema &vychetSchema();  ///< vychet.DBF, deduction lines
const TableSchema &sdocSchema();    ///< sdoc.dbf, kinds of identity document
const TableSchema &sskidSchema();   ///< sskid.dbf, discount and expense kinds
const TableSchema &svychSchema();   ///< svych.dbf, deduction kinds
const TableSchema &sdohodSchema();  ///< sdohod.dbf, income kinds
const TableSchema &sregSchema();    ///< sreg.dbf, region codes
const TableSchema &sadrSchema();    ///< sadr.dbf, address element types

/// The nine schemas in the opening order: base, dohod, vychet, sdoc, sskid, svych, sdohod, sreg, sadr.
const std::vector<const TableSchema *> &allSchemas();

/// What MARK of base.dbf holds for a marked certificate: "Ц" in code page 1251 (a blank when it
/// is not marked). The check, the submission file and the prints take the marked certificates.
inline const std::string kMarkText = "\xD6";
/// The filter text of the marked certificates, "MARK='Ц'" in code page 1251.
inline const std::string kMarkFilterText = "MARK='" + kMarkText + "'";

} // namespace dv
