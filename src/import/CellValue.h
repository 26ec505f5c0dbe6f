#pragma once

#include "certificate/FieldKeys.h"
#include "data/Schema.h"

#include <string>
#include <string_view>

namespace dv::imp {

/// What a cell became when it was taken otherwise than written: why is null when it was taken as
/// written (apart from the capitals its box types).
struct CellChange
{
    const char *why = nullptr;   ///< Russian, UTF-8
    std::string after;           ///< the text stored, code page 1251, without trailing blanks
};

/// Puts the text of a CSV value (code page 1251) into the bytes of a field, as the import takes
/// it: texts within the field's width and the key set of the field (importKeySet; no control
/// characters anywhere; MARK only blank or "Ц"), numbers with '.' or ',' (digit groups of the
/// whole part may be parted by blanks or no-break blanks: "50 770,64") and no more decimals
/// than the field keeps (zeros past them aside) in the field's width, dates YYYY-MM-DD or
/// DD.MM.YYYY (day and month of one digit too), logicals T, F, 1 or 0; an empty value leaves the
/// field blank (null).
///
/// What a spreadsheet makes of a value is put right where that is certain: a text that starts
/// with a quote before = + - @, a tab or a CR is read without that quote (the form dump writes
/// such texts in, so that a spreadsheet shows them as text); a code of digits that lost its
/// leading zeros in a spreadsheet gets them back (padCodeWidth); Ё and ё in a name or an address
/// are stored as Е and е, the letters the boxes take. The last two are told in change.
/// out receives def.length bytes. Returns the reason a value is refused (Russian, UTF-8), or ""
/// when it is taken.
std::string storeCell(const FieldDef &def, std::string_view text, char *out, CellChange *change = nullptr);
/// The same with the field's key set given (importKeySet of its name), for a column of many rows.
std::string storeCell(const FieldDef &def, KeySet keys, std::string_view text, char *out,
                      CellChange *change = nullptr);

/// storeCell for one column of many rows: what storeCell works out from the field alone (its key
/// set, capitals, codes padded, the bytes it takes) is worked out once, and a value that is taken
/// as written is stored without building a string. Any other value (one to put right, or to
/// refuse) is left to storeCell, so what is stored and said stays the same.
class ColumnCells
{
public:
    ColumnCells(const FieldDef &def, KeySet keys);
    /// Stores text (UTF-8 when utf8, code page 1251 otherwise) into out when it is taken as
    /// written; false when storeCell must look at it (out may then hold anything).
    bool storeAsWritten(std::string_view text, bool utf8, char *out) const;

private:
    const FieldDef &m_def;
    bool m_text = false;        ///< a character field (the others always go to storeCell)
    bool m_mark = false;        ///< MARK: blank or Ц only
    bool m_padded = false;      ///< a code whose dropped zeros are put back
    unsigned char m_byte[256];  ///< the byte stored for each byte typed (capitals); 0: not as written
};

/// The characters the import takes in a field: those of the editor's box (fieldKeySet), and
/// digits only in GNI, the code of a tax inspectorate, whose box takes any character.
KeySet importKeySet(const std::string &field);

/// The width a code of digits of the field is given back with its leading zeros: 12 for an INN
/// of 11 digits (a person's number has 12, a spreadsheet drops a leading zero), the field's
/// width for GNI, DOCUM, COUNTRY, INDEX, REGION, KD, KS and KOD; 0 where nothing is padded.
int padCodeWidth(const FieldDef &def, size_t digits);

/// At most kQuotedCell characters of a cell's text (then "…"), as UTF-8, for a message: a cell
/// of megabytes is named by its start. text is code page 1251 or UTF-8 as said.
constexpr size_t kQuotedCell = 100;
std::string cellHead(std::string_view text, bool utf8);
/// cellHead in « ».
std::string quotedCell(std::string_view text, bool utf8);

/// A whole number written as the import reads numbers (an ID of the CSV): false when the text is
/// not one. Blanks around it are dropped; "17", "17.00" and "17,0" are 17.
bool wholeNumber(std::string_view text, long long &value);

} // namespace dv::imp
