#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dv::cp {

// Conversions between the code pages the system meets: 1251 (every text inside the core and the
// tables), 866 (the submission file and tables of DOS programs) and UTF-8 (the GUI, the terminal
// and file-system paths). Fixed 128-entry tables; bytes below 128 never change.

/// The Unicode character that a code page 1251 byte stands for (0x98 has none and gives U+FFFD).
char32_t unicodeOf1251(unsigned char byte);
/// The code page 1251 byte of a Unicode character, or nothing when 1251 cannot hold it.
std::optional<unsigned char> byteOf1251(char32_t ch);
/// The capital of a code page 1251 letter where 1251 holds that capital (а → А, ё → Ё, ў → Ў,
/// a → A), the byte itself otherwise: what a box that types in capitals turns a letter into.
unsigned char capitalOf1251(unsigned char byte);
/// The Unicode character that a code page 866 byte stands for.
char32_t unicodeOf866(unsigned char byte);

/// Appends the UTF-8 form of one Unicode character.
void appendUtf8(std::string &out, char32_t ch);
/// Decodes one UTF-8 character at s[i] and advances i past it; U+FFFFFFFF when the bytes there
/// are no well-formed UTF-8 (an overlong form, a surrogate, a cut sequence).
char32_t nextUtf8(std::string_view s, size_t &i);

/// Code page 1251 text to UTF-8.
std::string utf8From1251(std::string_view cp1251);
/// UTF-8 to code page 1251; nothing when a character has no place in 1251 or the UTF-8 is malformed.
std::optional<std::string> cp1251FromUtf8(std::string_view utf8);
/// UTF-8 to code page 1251, every character that 1251 cannot hold written as '?'. Only for
/// texts that are shown, never for texts that are stored.
std::string cp1251FromUtf8Lossy(std::string_view utf8);

/// Code page 1251 to 866, one byte per byte (the OEM conversion of the submission file). Every
/// character that 866 also holds keeps its meaning (Ё, №, the non-breaking blank, Є Ї Ў). One
/// that 866 lacks becomes a look-alike: typographic double quotes and « » become '"', single
/// quotes '\'', ‹ › '<' '>', dashes and the soft hyphen '-', the ellipsis '.', the bullet 866's
/// bullet operator, Ѓ Ґ Ќ the Russian Г К, І Ј Ѕ the Latin I J S; everything else '?'.
std::string cp866From1251(std::string_view cp1251);
/// Code page 866 to 1251, one byte per byte; the pseudo-graphics that 1251 lacks become '?'.
std::string cp1251From866(std::string_view cp866);

} // namespace dv::cp
