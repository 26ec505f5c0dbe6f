// The rules of the data check: their names and message texts.
#pragma once

#include <cstdint>
#include <string>

namespace dv {

/// The settings rules S1..S14 and the individual rules R1..R43. S13, S14 and R41..R43 are what
/// the submission file itself refuses or cuts: a value too long for the settings reader, an INN
/// the file cannot be named from, a line break that would split a line of the file.
enum class Rule : uint8_t {
    S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12, S13, S14,
    R1, R2, R3, R4, R5, R6, R7, R8, R9, R10,
    R11, R12, R13, R14, R15, R16, R17, R18, R19, R20,
    R21, R22, R23, R24, R25, R26, R27, R28, R29, R30,
    R31, R32, R33, R34, R35, R36, R37, R38, R39, R40,
    R41, R42, R43,
};

/// The last rule.
constexpr Rule kLastRule = Rule::R43;

/// "S1", "R40", ...
const std::string &ruleName(Rule rule);
/// The message in code page 1251: the whole line for a settings rule ("- ОСНОВНЫЕ НАСТРОЙКИ: ..."),
/// the text after the name prefix for an individual rule (": ...").
/// For S13 and R41..R43, which name the field in their text, the text holds "%" in its place.
const std::string &ruleText(Rule rule);
/// The rule's text with caption (code page 1251) in place of its "%".
std::string ruleText(Rule rule, const std::string &caption);

} // namespace dv
