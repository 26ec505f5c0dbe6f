// Where each rule of the data check points the user: the window, its page and the field.
#pragma once

#include "check/CheckRules.h"

#include <optional>
#include <string>

namespace dv {

/// The kind of place a finding is mended in.
enum class TargetKind : uint8_t {
    Settings,       ///< a key of the general settings window
    EditorBox,      ///< a box of the certificate editor bound to a field of the certificate
    MonthFlag,      ///< one of the editor's month check boxes P1..P12 (the finding's month)
    IncomeLine,     ///< a column of the editor's income-lines grid (the finding's line)
    DeductionLine,  ///< a column of the editor's deduction-lines grid (the finding's line)
};

/// The place a rule is about.
struct RuleTarget
{
    TargetKind kind;
    /// The page of the window: the editor's "Получатель" 0, "Доходы" 1, "Вычеты" 2, "Налоги" 3,
    /// -1 for the certificate number above the pages; the settings window's "Источник" 0,
    /// "Другие" 1.
    int page;
    /// The field: of base.dbf for the editor's boxes ("LNAME"), of the line table for a grid
    /// column ("KD"), the key of section "Settings" for the settings window ("Year"); "P1" for
    /// the month flags, whose number the finding gives.
    const char *field;
};

/// The place of every rule.
const RuleTarget &ruleTarget(Rule rule);
/// The place of a finding of rule that names its field itself (S13, R41..R43: a field of
/// base.dbf or of a line table, a key of section "Settings"); ruleTarget for an empty field.
RuleTarget findingTarget(Rule rule, const std::string &field);
/// What the windows call such a field ("Серия, номер документа"), UTF-8; nullptr for a field
/// no finding names.
const char *fieldCaption(Rule rule, const std::string &field);

/// The rule with this name ("S1", "R43"), nothing for any other text.
std::optional<Rule> ruleNamed(const std::string &name);

} // namespace dv
