#include "check/RuleTargets.h"

#include <array>
#include <cstddef>
#include <string>

namespace dv {

namespace {

using K = TargetKind;
constexpr int kRecipient = 0, kIncome = 1, kDeduction = 2, kTax = 3, kAbovePages = -1;
constexpr int kSource = 0, kOther = 1;

// One row per rule, in the order of the Rule enumeration. A rule about two fields points at
// the one the message asks for ("Корпус" filled but "Дом" not: the house), a sum rule at the
// first box of the sum the message names.
constexpr std::array<RuleTarget, std::size_t(kLastRule) + 1> kTargets = {{
    {K::Settings, kOther, "Year"},               // S1  "Отчетный год" not filled
    {K::Settings, kOther, "Year"},               // S2  "Отчетный год" not 4 digits
    {K::Settings, kSource, "INN"},               // S3
    {K::Settings, kSource, "INN"},               // S4
    {K::Settings, kSource, "INN"},               // S5
    {K::Settings, kSource, "Company"},           // S6
    {K::Settings, kSource, "Kod"},               // S7
    {K::Settings, kSource, "Kod"},               // S8
    {K::Settings, kSource, "LName"},             // S9
    {K::Settings, kSource, "FName"},             // S10
    {K::Settings, kSource, "FIO"},               // S11
    {K::Settings, kOther, "GNI"},                // S12
    {K::Settings, kSource, "Company"},           // S13 a value too long: the finding's key
    {K::Settings, kSource, "INN"},               // S14 INN not only digits
    {K::EditorBox, kAbovePages, "NSPRAV"},       // R1
    {K::EditorBox, kRecipient, "LNAME"},         // R2
    {K::EditorBox, kRecipient, "FNAME"},         // R3
    {K::EditorBox, kRecipient, "GNI"},           // R4
    {K::EditorBox, kRecipient, "DOCUM"},         // R5
    {K::EditorBox, kRecipient, "DOCUM"},         // R6
    {K::EditorBox, kRecipient, "SERIA"},         // R7
    {K::EditorBox, kRecipient, "DR"},            // R8
    {K::EditorBox, kRecipient, "REGION"},        // R9
    {K::EditorBox, kRecipient, "RAYON"},         // R10
    {K::EditorBox, kRecipient, "GOROD"},         // R11
    {K::EditorBox, kRecipient, "PUNKT"},         // R12
    {K::EditorBox, kRecipient, "STREET"},        // R13
    {K::EditorBox, kRecipient, "GOROD"},         // R14 Moscow: the city is not given
    {K::EditorBox, kRecipient, "GOROD"},         // R15 Saint Petersburg: the same
    {K::EditorBox, kRecipient, "DOM"},           // R16 "Корпус" without "Дом"
    {K::EditorBox, kRecipient, "DOM"},           // R17 "Квартира" without "Дом"
    {K::EditorBox, kRecipient, "STATUS"},        // R18
    {K::EditorBox, kRecipient, "MESTO"},         // R19
    {K::MonthFlag, kIncome, "P1"},               // R20 no month ticked: the first one
    {K::IncomeLine, kIncome, "KD"},              // R21 income code not in the book
    {K::IncomeLine, kIncome, "KS"},              // R22 discount code not in the book
    {K::IncomeLine, kIncome, "SD"},              // R23 code without income amount
    {K::IncomeLine, kIncome, "KD"},              // R24 income amount without code
    {K::IncomeLine, kIncome, "SS"},              // R25 code without discount amount
    {K::IncomeLine, kIncome, "KS"},              // R26 discount amount without code
    {K::IncomeLine, kIncome, "SS"},              // R27 discount above income
    {K::MonthFlag, kIncome, "P1"},               // R28 amount in a month not ticked
    {K::EditorBox, kIncome, "SD1"},              // R29 the months against the lines
    {K::DeductionLine, kDeduction, "KOD"},       // R30
    {K::DeductionLine, kDeduction, "SUM"},       // R31 code without amount
    {K::DeductionLine, kDeduction, "KOD"},       // R32 amount without code
    {K::EditorBox, kTax, "SOBCH"},               // R33 "общая" against the income lines
    {K::EditorBox, kTax, "SISCH"},               // R34
    {K::EditorBox, kTax, "SUD"},                 // R35
    {K::EditorBox, kTax, "KISCH"},               // R36
    {K::EditorBox, kTax, "KUD"},                 // R37
    {K::EditorBox, kTax, "MISCH"},               // R38
    {K::EditorBox, kTax, "MUD"},                 // R39
    {K::EditorBox, kTax, "DS"},                  // R40
    {K::EditorBox, kRecipient, "LNAME"},         // R41 a line break: the finding's field
    {K::IncomeLine, kIncome, "KD"},              // R42 the same in an income line
    {K::DeductionLine, kDeduction, "KOD"},       // R43 the same in a deduction line
}};

/// The fields and settings keys a finding can name itself (S13, R41..R43): where they are and
/// what the window calls them.
struct NamedField
{
    TargetKind kind;
    int page;
    const char *field;
    const char *caption;   ///< UTF-8
};

constexpr NamedField kNamedFields[] = {
    {K::Settings, kSource, "INN", "ИНН"},
    {K::Settings, kSource, "Kod", "Код постановки"},
    {K::Settings, kSource, "Company", "Наименование предприятия, организации"},
    {K::Settings, kSource, "LName", "Фамилия"},
    {K::Settings, kSource, "FName", "Имя"},
    {K::Settings, kSource, "SName", "Отчество"},
    {K::Settings, kSource, "FIO", "ФИО отправителя"},
    {K::Settings, kSource, "Phone", "Контактный телефон"},
    {K::Settings, kOther, "GNI", "Код ГНИ"},
    {K::Settings, kOther, "Year", "Отчетный год"},
    {K::EditorBox, kRecipient, "INN", "ИНН"},
    {K::EditorBox, kRecipient, "GNI", "Код ГНИ"},
    {K::EditorBox, kRecipient, "LNAME", "Фамилия"},
    {K::EditorBox, kRecipient, "FNAME", "Имя"},
    {K::EditorBox, kRecipient, "SNAME", "Отчество"},
    {K::EditorBox, kRecipient, "DOCUM", "Код документа"},
    {K::EditorBox, kRecipient, "SERIA", "Серия, номер документа"},
    {K::EditorBox, kRecipient, "COUNTRY", "Код страны"},
    {K::EditorBox, kRecipient, "INDEX", "Индекс"},
    {K::EditorBox, kRecipient, "REGION", "Код региона"},
    {K::EditorBox, kRecipient, "RAYON", "Район"},
    {K::EditorBox, kRecipient, "GOROD", "Город"},
    {K::EditorBox, kRecipient, "PUNKT", "Населенный пункт"},
    {K::EditorBox, kRecipient, "STREET", "Улица"},
    {K::EditorBox, kRecipient, "DOM", "Дом"},
    {K::EditorBox, kRecipient, "KORPUS", "Корпус"},
    {K::EditorBox, kRecipient, "KVART", "Квартира"},
    {K::EditorBox, kDeduction, "NAIM", "Наименование и адрес объекта"},
    {K::IncomeLine, kIncome, "KD", "Код дохода"},
    {K::IncomeLine, kIncome, "KS", "Код скидки"},
    {K::DeductionLine, kDeduction, "KOD", "Код вычета"},
};

const NamedField *namedField(TargetKind kind, const std::string &field)
{
    for (const NamedField &f : kNamedFields)
        if (f.kind == kind && field == f.field)
            return &f;
    return nullptr;
}

} // namespace

const RuleTarget &ruleTarget(Rule rule) { return kTargets[std::size_t(rule)]; }

RuleTarget findingTarget(Rule rule, const std::string &field)
{
    RuleTarget target = ruleTarget(rule);
    if (const NamedField *f = field.empty() ? nullptr : namedField(target.kind, field)) {
        target.page = f->page;
        target.field = f->field;
    }
    return target;
}

const char *fieldCaption(Rule rule, const std::string &field)
{
    const NamedField *f = namedField(ruleTarget(rule).kind, field);
    return f ? f->caption : nullptr;
}

std::optional<Rule> ruleNamed(const std::string &name)
{
    for (std::size_t i = 0; i < kTargets.size(); ++i)
        if (ruleName(Rule(i)) == name)
            return Rule(i);
    return std::nullopt;
}

} // namespace dv
