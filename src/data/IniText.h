#pragma once

#include <string>
#include <string_view>

namespace dv {

// The bytes of the settings file and the code page 1251 text they hold.
//
// The file is code page 1251. Two kinds of file read as UTF-8 instead, because 1251 cannot be
// what they mean:
// - one that begins with the UTF-8 byte-order mark (the mark itself is never text);
// - one that is well-formed UTF-8 throughout, holds only characters 1251 has, and somewhere has
//   two non-ASCII characters in a row. Read as 1251 such a run is a capital Р, С or В followed by
//   a symbol, again and again ("РћРћРћ"), which no Russian text is; real 1251 words (lower-case
//   letters, or capitals next to capitals) are never well-formed UTF-8. A lone pair such as
//   "Рё" stays 1251.
// Every other file reads as 1251, byte for byte.

/// The 1251 text of the file's bytes.
std::string iniTextFromBytes(std::string_view bytes);

/// The bytes that give text back through iniTextFromBytes: the text itself, unless it would read
/// back as something else (it looks like UTF-8 by the rules above); then the byte-order mark and
/// the text in UTF-8, so that the file always reads as written.
std::string iniBytesFromText(std::string_view text);

} // namespace dv
