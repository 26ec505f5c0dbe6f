// The key sets of the certificate's boxes and which of them type in capitals: the editor takes
// typed keys by them and the import takes cells by them. Texts are code page 1251.
#pragma once

#include <string>

namespace dv {

/// The key sets of the editor's boxes.
enum class KeySet { Any, Digits, Name, Address, Series };
/// Whether a typed character (Unicode) passes the set. Backspace, Enter and Esc pass every set.
/// Letters are the 1251 codes 192..255 (А..я); Ё, ё and Latin letters pass neither names nor
/// addresses; the series set refuses only "№".
bool keyAllowed(KeySet set, char32_t ch);
/// The key set of the editor's box or grid column for a field of the certificates table or of a
/// line table (by name, capitals); Any for the fields whose boxes take any character.
KeySet fieldKeySet(const std::string &field);
/// Whether the editor's box or grid column for the field turns typed letters into capitals: the
/// boxes of the certificate do; the columns of the line grids, the monthly amounts and MARK (which
/// no box edits) take what is typed as it is.
bool fieldTypedInCapitals(const std::string &field);
/// The text (1251) as the field's box would have taken it typed: every letter its capital
/// (cp::capitalOf1251) where the box types in capitals, unchanged otherwise.
std::string typedIntoField(const std::string &field, std::string text);
/// What a key set lets through, in words for messages (Russian, UTF-8).
std::string keySetText(KeySet set);

} // namespace dv
