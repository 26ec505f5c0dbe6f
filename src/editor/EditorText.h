// The text rules of the certificate editor's boxes when they are left. Texts are code page 1251.
#pragma once

#include <string>

namespace dv {

/// Strips leading and trailing characters 0..32, then turns runs of blanks into one blank by
/// replacing five, four, three, then two blanks with one (left to right, no rescan).
std::string CompactText(const std::string &text);
/// The characters after the last blank; the whole text without a blank; empty when the text is
/// empty or ends with a blank.
std::string TailWord(const std::string &text);
/// Removes every "СЕРИЯ " and then every "НОМЕР " (the series/number box's exit step).
std::string StripSeriaWords(const std::string &text);

} // namespace dv
