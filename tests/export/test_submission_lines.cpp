// The lines of the submission file that depend on the data, and the file name, as tables of cases.
#include "SubmissionFixture.h"

#include "export/ExportError.h"
#include "export/ExportSettings.h"
#include "export/SubmissionName.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

struct LineCase
{
    const char *name;
    Fields certificate;                 ///< changes to the example's individual
    Settings settings;                  ///< changes to the example's settings
    std::vector<std::string> present;   ///< whole lines that must be in the file
    std::vector<std::string> absent;    ///< keys no line may begin with
};

const std::vector<LineCase> &lineCases()
{
    static const std::vector<LineCase> cases = {
        {"individual with an INN, Ank off: no personal data",
         {{"INN", "123456789012"}}, {},
         {"ИННФЛ:123456789012"}, {"УдЛичн:", "ДатаРожд:", "АдрМЖ:"}},
        {"individual with an INN, Ank on: personal data too",
         {{"INN", "123456789012"}}, {{"System", {{"Ank", "1"}}}},
         {"ИННФЛ:123456789012", "УдЛичн:21,0501 123456", "ДатаРожд:01.02.1960",
          "АдрМЖ:,171000,69,,,СОСНОВКА С,ЛЕСНАЯ УЛ,10,,5"}, {}},
        {"individual without an INN, Ank on",
         {}, {{"System", {{"Ank", "1"}}}},
         {"УдЛичн:21,0501 123456", "ДатаРожд:01.02.1960"}, {"ИННФЛ:"}},
        {"birth date empty: the key with nothing after it",
         {{"DR", ""}}, {}, {"ДатаРожд:"}, {}},
        {"no date of the certificate, no inspectorate",
         {{"DS", ""}, {"GNI", ""}}, {}, {}, {"ДатаДок:", "ГНИФЛ:"}},
        {"SOBCH zero, SOBL positive: only the computed tax",
         {{"SOBCH", ""}, {"SOBL", "100"}, {"SISCH", "12.5"}, {"SUD", "7"}}, {},
         {"НИОблСумм:12"}, {"СГДСумм:", "ОблСумм:", "НУОблСумм:"}},
        {"SOBCH negative: total, taxable and withheld",
         {{"SOBCH", "-100"}, {"SOBL", "0"}, {"SISCH", "50"}, {"SUD", "3"}}, {},
         {"СГДСумм:-100.00", "ОблСумм:0.00", "НУОблСумм:3"}, {"НИОблСумм:"}},
        {"K and M rows, SN and SV: whole numbers to the even neighbour",
         {{"KOBCH", "10"}, {"KOBL", "5"}, {"KISCH", "0.5"}, {"KUD", "2.5"}, {"MOBCH", "7.25"},
          {"MOBL", "3.5"}, {"MISCH", "1.5"}, {"MUD", "1.49"}, {"SN", "3.5"}, {"SV", "-2.5"}},
         {},
         {"НадСумм:10.00", "НадОбл:5.00", "НИНадОбл:0", "НУНадОбл:2", "ВыгСумм:7.25", "ВыгОбл:3.50",
          "НИВыгОбл:2", "НУВыгОбл:1", "ВзыскГНИ:4", "ВозврГНИ:-2"},
         {}},
        {"K and M rows zero: none of their lines",
         {{"KOBL", "-1"}, {"MOBL", "0"}, {"SN", "0"}, {"SV", ""}}, {}, {},
         {"НадСумм:", "НадОбл:", "НИНадОбл:", "НУНадОбл:", "ВыгСумм:", "ВыгОбл:", "НИВыгОбл:",
          "НУВыгОбл:", "ВзыскГНИ:", "ВозврГНИ:"}},
        {"Phone of blanks: no telephone line",
         {}, {{"Settings", {{"Phone", "\"   \""}}}}, {}, {"ТелОтпр:"}},
        {"NSPRAV 123456789 written in full",
         {{"NSPRAV", "123456789"}}, {}, {"ИдДок:1234567890**1234567892000123456789"}, {}},
        {"individual tax agent",
         {}, {{"Settings", {{"UL", "0"}, {"FL", "1"}, {"INN", "123456789012"}, {"LName", "ИВАНОВ"},
                            {"FName", "ПЁТР"}, {"SName", "ИЛЬИЧ"}}}},
         {"ИдФайл:123456789012*********20010315140509", "НаимОтпрФЛ:ИВАНОВ,ПЁТР,ИЛЬИЧ",
          "ИдДок:123456789012*********200000000005"},
         {"НаимОтпрЮЛ:"}},
        {"month flags false and without a value",
         {{"P2", "0"}, {"P3", ""}, {"P12", "0"}}, {}, {"ПериодДох:100111111110"}, {}},
        {"status, place and housing",
         {{"STATUS", "2"}, {"MESTO", "2"}, {"NAIM", "КВАРТИРА, ТВЕРЬ, ЛЕСНАЯ УЛ, 10-5"}}, {},
         {"СтатусФЛ:2", "МестоДох:2", "Жилье:КВАРТИРА, ТВЕРЬ, ЛЕСНАЯ УЛ, 10-5"}, {}},
        {"monthly amounts: empty and one decimal",
         {{"SD1", ""}, {"SD2", "0.1"}, {"SD3", "-3"}}, {},
         {"ДоходМес:0.00,0.10,-3.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,1000.00,"
          "1400.50"},
         {}},
        {"a character 866 lacks becomes a look-alike",
         {}, {{"Settings", {{"Company", "ООО «ВЕКТОР»"}}}}, {"НаимОтпрЮЛ:ООО \"ВЕКТОР\""}, {}},
    };
    return cases;
}

bool contains(const std::vector<std::string> &lines, const std::string &line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool anyBeginsWith(const std::vector<std::string> &lines, const std::string &key)
{
    return std::any_of(lines.begin(), lines.end(), [&key](const std::string &l) { return l.rfind(key, 0) == 0; });
}

} // namespace

TEST(SubmissionLines, ConditionalLines)
{
    for (const LineCase &c : lineCases()) {
        SCOPED_TRACE(c.name);
        SubmissionFixture fx(c.certificate, c.settings);
        const std::vector<std::string> lines = fileLines(fx.bytes());
        for (const std::string &l : c.present)
            EXPECT_TRUE(contains(lines, l)) << "missing line: " << l;
        for (const std::string &k : c.absent)
            EXPECT_FALSE(anyBeginsWith(lines, k)) << "unexpected line: " << k;
        EXPECT_EQ(lines.back(), "===");
    }
}

TEST(SubmissionLines, IncomeAndDeductionLists)
{
    // Only zero amounts: an empty income list is still written, a deduction list is not.
    SubmissionFixture fx(Fields{{"MARK", ""}});
    Fields f = SubmissionFixture::exampleCertificate();
    f["NSPRAV"] = "7";
    const long long zero = fx.addCertificate(f);
    fx.addIncome(zero, "1000", "0", "10", "5");
    fx.addIncome(zero, "2000", "", "", "");
    fx.addDeduction(zero, "10", "0");
    fx.addDeduction(zero, "11", "");
    const std::vector<std::string> lines = fileLines(fx.bytes());
    EXPECT_TRUE(contains(lines, "ДоходВид:"));
    EXPECT_FALSE(anyBeginsWith(lines, "Вычет:"));

    // Negative amounts count as not zero; codes go as stored, KS empty gives "0".
    SubmissionFixture fx2(Fields{{"MARK", ""}});
    const long long mixed = fx2.addCertificate(f);
    fx2.addIncome(mixed, "1000", "-5", "", "2.5");
    fx2.addIncome(mixed, "20", "0.25", "3", "");
    fx2.addDeduction(mixed, "1", "-1");
    fx2.addDeduction(mixed, "20", "12.5");
    const std::vector<std::string> lines2 = fileLines(fx2.bytes());
    EXPECT_TRUE(contains(lines2, "ДоходВид:1000,-5.00,0,2.50;20,0.25,3,0.00"));
    EXPECT_TRUE(contains(lines2, "Вычет:1,-1.00;20,12.50"));
}

TEST(SubmissionName, FromTheSettings)
{
    struct Case
    {
        const char *name;
        bool ul;
        const char *inn;
        int nfile;
        const char *expected;   ///< nullptr: refused
    };
    const Case cases[] = {
        {"organisation, NFile 3", true, "1234567890", 3, "S5678903.txt"},
        {"individual, NFile 12", false, "123456789012", 12, "S6789012.txt"},
        {"NFile 9 gets a leading zero", true, "1234567890", 9, "S5678909.txt"},
        {"NFile 10", true, "1234567890", 10, "S5678910.txt"},
        {"NFile 100 unpadded", true, "1234567890", 100, "S56789100.txt"},
        {"NFile 0", true, "1234567890", 0, "S5678900.txt"},
        {"a shorter INN gives fewer characters", true, "1234567", 1, "S56701.txt"},
        {"an INN of four characters gives none", true, "1234", 1, "S01.txt"},
        {"a slash in the used positions", true, "1234/67890", 3, nullptr},
        {"a climb out of the folder", false, "12345../../x", 3, nullptr},
        {"a non-digit outside the used positions", true, "123456789X", 3, nullptr},
        {"a blank", true, "1234 67890", 3, nullptr},
        {"a negative NFile in decimal with its sign", true, "1234567890", -1, "S56789-1.txt"},
        {"NFile -12", true, "1234567890", -12, "S56789-12.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExportSettings s;
        s.ul = c.ul;
        s.inn = c.inn;
        s.nfile = c.nfile;
        if (c.expected)
            EXPECT_EQ(submissionFileName(s), c.expected);
        else
            EXPECT_THROW(submissionFileName(s), ExportError);
    }
}

TEST(SubmissionName, FolderJoin)
{
    EXPECT_EQ(pathInFolder("/media/a", "S01.txt"), "/media/a/S01.txt");
    EXPECT_EQ(pathInFolder("/", "S01.txt"), "/S01.txt");
    EXPECT_EQ(pathInFolder("/media/a/", "S01.txt"), "/media/a/S01.txt");
}
