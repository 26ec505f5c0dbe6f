// The individual rules R1..R40: each case is one marked certificate (the valid one with some
// fields changed) with its lines, and the rules that fire on it, in order.
#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace dv;
using namespace dv::test;

namespace {

struct Income { std::string kd, sd, ks, ss; };
struct Deduction { std::string kod, sum; };

struct RuleCase
{
    const char *name;
    Fields changes;
    std::vector<std::string> expected;
    std::vector<Income> incomes = {};
    std::vector<Deduction> deductions = {};
    int amountDecimals = 2;     ///< of the files' amount fields
    bool cityKind = true;       ///< sadr.dbf holds "Г"
};

Fields allMonths(const char *value)
{
    Fields f;
    for (int i = 1; i <= 12; ++i)
        f["P" + std::to_string(i)] = value;
    return f;
}

Fields with(Fields a, const Fields &b)
{
    for (const auto &[k, v] : b)
        a[k] = v;
    return a;
}

const std::vector<Income> kEightEmpty(8, Income{});

const RuleCase kCases[] = {
    {"valid certificate", {}, {}},
    {"R1 NSPRAV 0", {{"NSPRAV", "0"}}, {"R1"}},
    {"R1 NSPRAV negative", {{"NSPRAV", "-3"}}, {"R1"}},
    {"R1 NSPRAV empty", {{"NSPRAV", ""}}, {"R1"}},
    {"R2 surname blank", {{"LNAME", ""}}, {"R2"}},
    {"R3 first name blank", {{"FNAME", ""}}, {"R3"}},
    {"patronymic may be blank", {{"SNAME", ""}}, {}},
    {"R4 INN without inspectorate", {{"INN", "027400000001"}, {"GNI", ""}}, {"R4"}},
    {"with an INN R5 to R17 never fire",
     {{"INN", "027400000001"}, {"DOCUM", ""}, {"SERIA", ""}, {"DR", ""}, {"REGION", "99"},
      {"RAYON", "X ZZ"}, {"GOROD", "МОСКВА Г"}, {"PUNKT", "X ZZ"}, {"STREET", "X ZZ"},
      {"DOM", ""}, {"KORPUS", "1"}},
     {}},
    {"R5 document kind blank", {{"DOCUM", ""}}, {"R5"}},
    {"R6 document kind not in the book", {{"DOCUM", "99"}}, {"R6"}},
    {"R6 looks the code up exactly", {{"DOCUM", "1"}}, {"R6"}},
    {"R7 series blank", {{"SERIA", ""}}, {"R7"}},
    {"R8 birth date empty", {{"DR", ""}}, {"R8"}},
    {"with a country R5 to R8 fire, R9 to R17 do not",
     {{"COUNTRY", "643"}, {"DOCUM", ""}, {"SERIA", ""}, {"DR", ""}, {"REGION", "99"},
      {"GOROD", "САНКТ-ПЕТЕРБУРГ Г"}, {"DOM", ""}},
     {"R5", "R7", "R8"}},
    {"R9 region not in the book", {{"REGION", "99"}}, {"R9"}},
    {"region may be blank", {{"REGION", ""}}, {}},
    {"R10 district kind not in the book", {{"RAYON", "ЛЕНИНСКИЙ Р-НН"}}, {"R10"}},
    {"R11 city kind not in the book", {{"GOROD", "УФА ГОР"}}, {"R11"}},
    {"city kind in the book", {{"GOROD", "УФА Г"}}, {}},
    {"R12 locality kind not in the book", {{"PUNKT", "ИВАНОВКА ДЕР"}}, {"R12"}},
    {"R13 one word is looked up whole", {{"STREET", "ЛЕСНАЯ"}}, {"R13"}},
    {"one-word element that is a kind itself", {{"STREET", "УЛ"}}, {}},
    {"leading blanks are trimmed before the last word", {{"STREET", "   ЛЕСНАЯ  УЛ"}}, {}},
    {"R10 to R13 in order",
     {{"RAYON", "A B"}, {"GOROD", "C D"}, {"PUNKT", "E F"}, {"STREET", "G H"}},
     {"R10", "R11", "R12", "R13"}},
    {"R14 Moscow with its kind in the book", {{"GOROD", "МОСКВА Г"}}, {"R14"}},
    {"R11 and R14 for Moscow without its kind in the book", {{"GOROD", "МОСКВА Г"}}, {"R11", "R14"},
     {}, {}, 2, false},
    {"Moscow as one word: R11 looks up МОСКВА, no R14", {{"GOROD", "МОСКВА"}}, {"R11"}},
    {"R15 Saint Petersburg", {{"GOROD", "САНКТ-ПЕТЕРБУРГ Г"}}, {"R15"}},
    {"R16 building without house", {{"KORPUS", "2"}, {"DOM", ""}, {"KVART", ""}}, {"R16"}},
    {"R17 flat without house", {{"DOM", ""}}, {"R17"}},
    {"R16 and R17", {{"KORPUS", "2"}, {"DOM", ""}}, {"R16", "R17"}},
    {"R18 status empty", {{"STATUS", ""}}, {"R18"}},
    {"R19 place of work empty", {{"MESTO", ""}}, {"R19"}},
    {"R20 no month ticked", allMonths("0"), {"R20"}},
    {"R20 months without a value count as false", allMonths(""), {"R20"}},
    {"one month is enough", with(allMonths("0"), {{"P12", "1"}}), {}},
    {"new certificate: R20 only, its empty lines fire nothing", allMonths("0"), {"R20"},
     kEightEmpty, std::vector<Deduction>(8)},
    {"R21 income code not in the book", {{"SD1", "100"}, {"SOBCH", "100"}}, {"R21"},
     {{"9999", "100", "", ""}}},
    {"R22 discount code not in the book", {{"SD1", "90"}, {"SOBCH", "100"}}, {"R22"},
     {{"1010", "100", "99", "10"}}},
    {"R23 income code without amount", {}, {"R23"}, {{"1010", "", "", ""}}},
    {"R23 income code with amount 0", {}, {"R23"}, {{"1010", "0", "", ""}}},
    {"R24 amount without income code", {{"SD1", "100"}, {"SOBCH", "100"}}, {"R24"},
     {{"", "100", "", ""}}},
    {"R25 discount code without amount", {{"SD1", "100"}, {"SOBCH", "100"}}, {"R25"},
     {{"1010", "100", "01", ""}}},
    {"R26 discount amount without code", {{"SD1", "90"}, {"SOBCH", "100"}}, {"R26"},
     {{"1010", "100", "", "10"}}},
    {"discount equal to the income", {{"SOBCH", "100"}}, {}, {{"1010", "100", "01", "100"}}},
    {"R27 discount 100.01 above income 100", {{"SD1", "-0.01"}, {"SOBCH", "100"}}, {"R27"},
     {{"1010", "100", "01", "100.01"}}},
    {"R21 R22 R23 R25 in order on one line", {}, {"R21", "R22", "R23", "R25"},
     {{"9999", "", "99", ""}}},
    {"lines in stored order", {{"SD1", "150"}, {"SOBCH", "150"}}, {"R21", "R24"},
     {{"9999", "100", "", ""}, {"", "50", "", ""}}},
    {"three identical problems give three lines", {{"SD1", "300"}, {"SOBCH", "300"}},
     {"R21", "R21", "R21"}, {{"9999", "100", "", ""}, {"9999", "100", "", ""}, {"9999", "100", "", ""}}},
    {"amounts of lines with any codes join the totals", {{"SD1", "170"}, {"SOBCH", "200"}},
     {"R21", "R26"}, {{"9999", "150", "", ""}, {"1010", "50", "", "30"}}},
    {"R28 March amount with March not ticked",
     {{"P3", "0"}, {"SD3", "500"}, {"SOBCH", "500"}}, {"R28"}, {{"2000", "500", "", ""}}},
    {"R28 once per month", {{"P3", "0"}, {"P5", "0"}, {"SD3", "500"}, {"SD5", "500"}, {"SOBCH", "1000"}},
     {"R28", "R28"}, {{"2000", "1000", "", ""}}},
    {"R28 month flag without a value counts as false",
     {{"P3", ""}, {"SD3", "500"}, {"SOBCH", "500"}}, {"R28"}, {{"2000", "500", "", ""}}},
    {"no R28 for an empty amount", {{"P3", "0"}, {"SD3", ""}}, {}},
    {"no R28 for an amount of 0", {{"P3", "0"}, {"SD3", "0"}}, {}},
    {"R29 months without income lines", {{"SD1", "100"}}, {"R29"}},
    {"R29 income without months", {{"SOBCH", "100"}}, {"R29"}, {{"2000", "100", "", ""}}},
    {"monthly 12400.504 equals 12400.50 after rounding",
     {{"SD1", "12400.504"}, {"SOBCH", "12400.50"}}, {}, {{"2000", "12400.50", "", ""}}, {}, 3},
    {"R29 thousandths of the months add up before rounding",
     {{"SD1", "6200.254"}, {"SD2", "6200.254"}, {"SOBCH", "12400.50"}}, {"R29"},
     {{"2000", "12400.50", "", ""}}, {}, 3},
    {"R29 monthly 12400.51 against 12400.50",
     {{"SD1", "12400.51"}, {"SOBCH", "12400.50"}}, {"R29"}, {{"2000", "12400.50", "", ""}}},
    {"sums of tenths compare after rounding",
     {{"SD1", "0.1"}, {"SD2", "0.2"}, {"SOBCH", "0.2"}, {"KOBCH", "0.1"}}, {},
     {{"2000", "0.1", "", ""}, {"2000", "0.2", "", ""}}},
    {"R30 deduction code not in the book", {}, {"R30"}, {}, {{"99", "400"}}},
    {"R31 deduction code without amount", {}, {"R31"}, {}, {{"01", ""}}},
    {"R32 deduction amount without code", {}, {"R32"}, {}, {{"", "400"}}},
    {"R30 R31 in order, then R32 on the next line", {}, {"R30", "R31", "R32"}, {},
     {{"99", ""}, {"", "1"}}},
    {"valid deductions", {}, {}, {}, {{"01", "400"}, {"02", "300"}}},
    {"R33 totals without income lines", {{"SOBCH", "60"}, {"KOBCH", "30"}, {"MOBCH", "10"}}, {"R33"}},
    {"three totals against the income", {{"SD1", "100"}, {"SOBCH", "60"}, {"KOBCH", "30"}, {"MOBCH", "10"}},
     {}, {{"2000", "100", "", ""}}},
    {"R34 R35 computed and withheld tax empty", {{"SOBL", "100"}}, {"R34", "R35"}},
    {"computed and withheld tax of 0 is a value", {{"SOBL", "100"}, {"SISCH", "0"}, {"SUD", "0"}}, {}},
    {"R36 R37 coefficients", {{"KOBL", "10"}}, {"R36", "R37"}},
    {"R38 R39 material benefit", {{"MOBL", "10"}, {"MISCH", "1"}}, {"R39"}},
    {"taxable 0 needs no tax", {{"SOBL", "0"}, {"KOBL", "0"}, {"MOBL", "-5"}}, {}},
    {"R40 date drawn up empty", {{"DS", ""}}, {"R40"}},
    {"rules in their order",
     {{"NSPRAV", "0"}, {"LNAME", ""}, {"DOCUM", ""}, {"REGION", "99"}, {"STATUS", ""},
      {"P2", "0"}, {"SD2", "5"}, {"SOBL", "1"}, {"DS", ""}},
     {"R1", "R2", "R5", "R9", "R18", "R23", "R28", "R29", "R31", "R34", "R35", "R40"},
     {{"1010", "", "", ""}}, {{"01", ""}}},
};

} // namespace

TEST(IndividualRules, Cases)
{
    for (const RuleCase &c : kCases) {
        SCOPED_TRACE(c.name);
        FixtureOptions options;
        options.amountDecimals = c.amountDecimals;
        CheckFixture fx(options, RefBooks{c.cityKind});
        const long long id = fx.addCertificate(CheckFixture::certificate(c.changes));
        for (const Income &in : c.incomes)
            fx.addIncome(id, in.kd, in.sd, in.ks, in.ss);
        for (const Deduction &d : c.deductions)
            fx.addDeduction(id, d.kod, d.sum);
        const CheckResult r = fx.run();
        EXPECT_EQ(rulesOf(r), c.expected);
        EXPECT_EQ(r.passed, c.expected.empty());
        EXPECT_EQ(r.marked, 1);
        for (const Finding &f : r.findings)
            EXPECT_EQ(f.id, id);
    }
}

TEST(IndividualRules, LinesLetterForLetter)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"STATUS", ""}, {"DOM", ""}, {"SD1", "1"}}));
    fx.addCertificate(CheckFixture::certificate({{"LNAME", ""}, {"FNAME", ""}, {"SNAME", ""},
                                                 {"NSPRAV", "2"}, {"DOCUM", "77"}}));
    const std::vector<std::string> expected = {
        "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: заполнен реквизит \"Квартира\", но не заполнен реквизи \"Дом\"",
        "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"",
        "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: общая сумма по месяцам должна быть равна общей сумме дохода за "
        "минусом общей суммы скидок(расходов)",
        "-   : не заполнен обязательный реквизит \"Фамилия\"",
        "-   : не заполнен обязательный реквизит \"Имя\"",
        "-   : значение реквизита \"Код документа\" не найдено в справочнике документов",
    };
    EXPECT_EQ(linesOf(fx.run()), expected);
}

TEST(IndividualRules, ReferenceCodesMatchExactly)
{
    // The key search compares whole codes: a prefix of a code or a code with a leading blank
    // is not found, a code with trailing blanks is the same code.
    CheckFixture fx;
    fx.addRef(fx.db().TableSDohod, "10", "Короткий код");
    const long long id = fx.addCertificate(CheckFixture::certificate({{"SD1", "400"}, {"SOBCH", "400"}}));
    fx.addIncome(id, "101", "100", "", "");     // prefix of 1010
    fx.addIncome(id, "10", "100", "", "");      // its own row
    fx.addIncome(id, " 10", "100", "", "");     // leading blank
    fx.addIncome(id, "2000", "100", "", "");
    const std::vector<std::string> expected = {"R21", "R21"};
    EXPECT_EQ(rulesOf(fx.run()), expected);
}
