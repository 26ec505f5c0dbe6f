// The settings rules S1..S12: each case changes the valid settings and lists the rules that fire.
#include "CheckFixture.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

struct SettingsCase
{
    const char *name;
    Fields changes;                       ///< keys of section "Settings" replaced
    std::vector<std::string> expected;
};

const SettingsCase kCases[] = {
    {"valid legal person", {}, {}},
    {"empty year gives S1 and S2", {{"Year", ""}}, {"S1", "S2"}},
    {"three-digit year", {{"Year", "200"}}, {"S2"}},
    {"five-digit year", {{"Year", "20001"}}, {"S2"}},
    {"empty INN for a legal person gives S3 and S4", {{"INN", ""}}, {"S3", "S4"}},
    {"five-digit INN for a legal person gives S4 only", {{"INN", "02740"}}, {"S4"}},
    {"twelve-digit INN for a legal person", {{"INN", "027400000001"}}, {"S4"}},
    {"empty company", {{"Company", ""}}, {"S6"}},
    {"empty Kod gives S7 and S8", {{"Kod", ""}}, {"S7", "S8"}},
    {"eight-character Kod", {{"Kod", "02740100"}}, {"S8"}},
    {"empty sender", {{"FIO", ""}}, {"S11"}},
    {"empty inspectorate", {{"GNI", ""}}, {"S12"}},
    {"natural person, complete",
     {{"UL", "0"}, {"FL", "1"}, {"INN", "027400000001"}, {"Company", ""}, {"Kod", ""},
      {"LName", "СИДОРОВ"}, {"FName", "ПЁТР"}},
     {}},
    {"natural person with a ten-digit INN and no names",
     {{"UL", "0"}, {"FL", "1"}, {"LName", ""}, {"FName", ""}}, {"S5", "S9", "S10"}},
    {"neither legal nor natural person: none of S4 to S10",
     {{"UL", "0"}, {"FL", "0"}, {"INN", "02740"}, {"Company", ""}, {"Kod", "1"}}, {}},
    {"both legal and natural person", {{"UL", "1"}, {"FL", "1"}, {"LName", "СИДОРОВ"}, {"FName", "ПЁТР"}},
     {"S5"}},
    {"UL written as a word reads as its default, true", {{"UL", "нет"}, {"Kod", ""}}, {"S7", "S8"}},
    {"UL written as 2 is true", {{"UL", "2"}, {"INN", "1"}}, {"S4"}},
    {"a year of letters passes: only the length is tested", {{"Year", "ABCD"}}, {}},
    {"everything empty",
     {{"Year", ""}, {"INN", ""}, {"Company", ""}, {"Kod", ""}, {"FIO", ""}, {"GNI", ""}},
     {"S1", "S2", "S3", "S4", "S6", "S7", "S8", "S11", "S12"}},
};

} // namespace

TEST(SettingsRules, Cases)
{
    CheckFixture fx;
    for (const SettingsCase &c : kCases) {
        SCOPED_TRACE(c.name);
        Settings s = CheckFixture::validSettings();
        for (const auto &[k, v] : c.changes)
            s["Settings"][k] = v;
        const CheckResult r = fx.run(s);
        EXPECT_EQ(rulesOf(r), c.expected);
        EXPECT_EQ(r.passed, c.expected.empty());
        for (const Finding &f : r.findings)
            EXPECT_EQ(f.id, 0);
    }
}

TEST(SettingsRules, MissingSettingsFileGivesTheDefaults)
{
    CheckFixture fx;
    const IniFile ini(fx.dir() + "/none.ini");
    const CheckResult r = CheckData(fx.db(), ini, false, fx.host);
    const std::vector<std::string> expected = {"S1", "S2", "S3", "S4", "S6", "S7", "S8", "S11", "S12"};
    EXPECT_EQ(rulesOf(r), expected);
    EXPECT_FALSE(r.passed);
}

TEST(SettingsRules, LinesLetterForLetter)
{
    CheckFixture fx;
    Settings s = CheckFixture::validSettings();
    s["Settings"]["Year"] = "";
    s["Settings"]["INN"] = "1";
    s["Settings"]["Company"] = "";
    const std::vector<std::string> expected = {
        "- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Отчетный год\"",
        "- ОСНОВНЫЕ НАСТРОЙКИ: значение реквизита \"Отчетный год\" должно состоять из 4-х цифр",
        "- ОСНОВНЫЕ НАСТРОЙКИ: значение реквизита \"ИНН\" для юридического лица должно состоять из 10-ти цифр",
        "- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Наименование предприятия, организации\"",
    };
    EXPECT_EQ(linesOf(fx.run(s)), expected);
}

TEST(SettingsRules, FileCheckWithCheckOffAppliesNoRuleButCounts)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"LNAME", ""}}));
    fx.addCertificate(CheckFixture::certificate({{"MARK", ""}}));
    fx.addCertificate(CheckFixture::certificate({{"STATUS", ""}}));
    Settings s = CheckFixture::validSettings();
    s["Settings"]["Year"] = "";

    s["System"]["Check"] = "0";
    CheckResult r = fx.run(s, true);
    EXPECT_TRUE(r.findings.empty());
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.marked, 2);

    // The check command applies the rules whatever Check says.
    r = fx.run(s, false);
    const std::vector<std::string> all = {"S1", "S2", "R2", "R18"};
    EXPECT_EQ(rulesOf(r), all);
    EXPECT_EQ(r.marked, 2);

    // The file command with Check on, or missing (default on).
    s["System"]["Check"] = "1";
    EXPECT_EQ(rulesOf(fx.run(s, true)), all);
    s.erase("System");
    EXPECT_EQ(rulesOf(fx.run(s, true)), all);
}
