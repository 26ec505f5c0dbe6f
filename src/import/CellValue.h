#pragma once

#include "EditorText.h"
#include "Schema.h"

#include <string>
#include <string_view>

namespace dv::imp {

/// Puts the text of a CSV value (code page 1251) into the bytes of a field, as the import takes
/// it: texts within the field's width and the editor's key set of the field (no control
/// characters anywhere; MARK only blank or "Ц"), numbers with '.' or ',' and no more decimals
/// than the field keeps (zeros past them aside) in the field's width, dates YYYY-MM-DD or
/// DD.MM.YYYY, logicals T, F, 1 or 0; an empty value leaves the field blank (null).
/// out receives def.length bytes. Returns the reason a value is refused (Russian, UTF-8), or ""
/// when it is taken.
std::string storeCell(const FieldDef &def, std::string_view text, char *out);
/// The same with the field's key set given (fieldKeySet of its name), for a column of many rows.
std::string storeCell(const FieldDef &def, KeySet keys, std::string_view text, char *out);

/// A whole number written as the import reads numbers (an ID of the CSV): false when the text is
/// not one. Blanks around it are dropped; "17", "17.00" and "17,0" are 17.
bool wholeNumber(std::string_view text, long long &value);

} // namespace dv::imp
