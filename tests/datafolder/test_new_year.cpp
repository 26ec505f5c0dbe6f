// A new year from an old one: which recipient data is carried, what is left behind, that the old
// folder stays as it was, and that the new folder checks as an empty year does.
#include "datafolder/DataFolder.h"
#include "data/Date.h"
#include "Fixture.h"
#include "data/IniFile.h"
#include "datafolder/NewYear.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace dv::test;

namespace {

const Settings kAgent = {
    {"Settings",
     {{"Year", "2025"}, {"INN", "0274000001"}, {"UL", "1"}, {"FL", "0"}, {"Company", "ООО РОМАШКА"},
      {"Kod", "027401001"}, {"FIO", "ИВАНОВ И.И."}, {"GNI", "0274"}, {"NFile", "7"}, {"Perc", "13"}}},
    {"System", {{"LastID", "40"}, {"ShutDown", "Error"}}},
    {"Default", {{"Docum", "21"}}},
};

/// An old year: certificates with everything a year collects, stored out of number order.
struct OldYear
{
    Fixture fx;
    OldYear()
    {
        const Fields lastYear = {{"MARK", "Ц"}, {"DS", "20250301"}, {"P1", "1"}, {"P2", "1"},
                                 {"SD1", "1000"}, {"SOBCH", "1000"}, {"SISCH", "130"}, {"NAIM", "КВАРТИРА"}};
        auto with = [&](Fields f) {
            for (const auto &[k, v] : lastYear)
                f.emplace(k, v);
            return f;
        };
        fx.addCertificate(with({{"ID", "30"}, {"NSPRAV", "3"}, {"LNAME", "ЁЛКИН"}, {"FNAME", "ПЁТР"},
                                {"SNAME", "СЕМЁНОВИЧ"}, {"INN", "027400000017"}, {"DR", "19800229"},
                                {"DOCUM", "21"}, {"SERIA", "80 01 123456"}, {"STATUS", "1"}, {"MESTO", "2"},
                                {"INDEX", "450000"}, {"REGION", "02"}, {"GOROD", "УФА"}, {"STREET", "ЛЕНИНА"},
                                {"DOM", "1"}, {"KORPUS", "А"}, {"KVART", "5"}, {"GNI", "0274"}}));
        const long long gone = fx.addCertificate(with({{"ID", "31"}, {"NSPRAV", "2"}, {"LNAME", "УДАЛЁННЫЙ"}}));
        fx.addCertificate(with({{"ID", "32"}, {"NSPRAV", "1"}, {"LNAME", "БЕЗДАТОВ"}, {"DR", ""}, {"STATUS", "1"}}));
        fx.addCertificate(with({{"ID", "33"}, {"NSPRAV", "4"}, {"LNAME", "MUELLER"}, {"FNAME", "HANS"},
                                {"INN", ""}, {"STATUS", "2"}, {"COUNTRY", "276"}, {"DOCUM", "10"},
                                {"SERIA", "C01X00T47"}, {"DR", "19751231"}}));
        for (long long id : {30LL, 31LL, 32LL, 33LL}) {
            fx.addIncome(id, "2000", "1000", "", "");
            fx.addDeduction(id, "01", "400");
        }
        fx.addRef(fx.db().TableSDoc, "21", "Паспорт гражданина Российской Федерации");
        fx.addRef(fx.db().TableSDoc, "10", "Паспорт иностранного гражданина");
        dv::Table &base = fx.db().TableBase;
        base.setIndexName("");
        base.first();
        base.next();   // ID 31
        EXPECT_EQ(base.fieldByName("ID").asInteger(), gone);
        base.deleteRecord();
        base.setIndexName("NSPRAV");
        fx.writeSettings(kAgent);
    }
};

/// The certificates of a folder as name -> field -> display text (UTF-8), and their order.
struct Rows
{
    std::vector<std::string> order;
    std::map<std::string, std::map<std::string, std::string>> byName;
};

Rows readRows(const std::string &dir)
{
    dv::Table t(dv::baseSchema());
    t.setDirectory(dir);
    t.openReadOnly();
    t.setIndexName("NSPRAV");
    Rows r;
    for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
        const std::string name = utf8(t.fieldByName("LNAME").asString());
        r.order.push_back(name);
        for (int i = 0; i < t.fieldCount(); ++i)
            r.byName[name][t.schema().fields[size_t(i)].name] = utf8(t.field(i).displayText());
    }
    return r;
}

/// How many lines of a line table each certificate ID has, and whether any carries more than its ID.
std::map<long long, int> linesById(const std::string &dir, const dv::TableSchema &schema, bool &onlyIds)
{
    dv::Table t(schema);
    t.setDirectory(dir);
    t.openReadOnly();
    std::map<long long, int> out;
    onlyIds = true;
    for (t.first(); !t.isEmpty() && !t.eof(); t.next()) {
        ++out[t.fieldByName("ID").asInteger()];
        for (int i = 0; i < t.fieldCount(); ++i)
            if (t.schema().fields[size_t(i)].name != "ID" && !t.field(i).isNull() && !t.field(i).asString().empty())
                onlyIds = false;
    }
    return out;
}

} // namespace

TEST(NewYear, CarriesTheRecipientsAndNothingOfTheOldYear)
{
    OldYear old;
    TempDir parent;
    const std::string target = parent.file("2026");
    const std::string oldSettings = old.fx.dir() + "/Dorvesta.ini";
    const auto before = folderBytes(old.fx.dir());

    const dv::NewYearResult r = dv::carryOverYear(old.fx.db().TableBase, old.fx.dir(), oldSettings, target);
    EXPECT_EQ(r.certificates, 3);
    EXPECT_EQ(r.year, "2026");
    old.fx.close();
    EXPECT_EQ(folderBytes(old.fx.dir()), before);   // nothing in the old folder changes
    EXPECT_TRUE(dv::isDataFolder(target));

    const Rows rows = readRows(target);
    const std::string today = utf8(dv::Date::today().toDisplay());
    EXPECT_EQ(rows.order, (std::vector<std::string>{"БЕЗДАТОВ", "ЁЛКИН", "MUELLER"}));
    struct Case
    {
        const char *name;
        const char *who;
        const char *field;
        const char *expected;
    };
    const Case cases[] = {
        {"new ID in the old number order", "БЕЗДАТОВ", "ID", "1"},
        {"numbers 1..n", "MUELLER", "NSPRAV", "3"},
        {"a null birth date stays null", "БЕЗДАТОВ", "DR", ""},
        {"a 29 February birth date", "ЁЛКИН", "DR", "29.02.1980"},
        {"Ё in the first name", "ЁЛКИН", "FNAME", "ПЁТР"},
        {"Ё in the patronymic", "ЁЛКИН", "SNAME", "СЕМЁНОВИЧ"},
        {"INN", "ЁЛКИН", "INN", "027400000017"},
        {"document", "ЁЛКИН", "SERIA", "80 01 123456"},
        {"address: building", "ЁЛКИН", "KORPUS", "А"},
        {"address: city", "ЁЛКИН", "GOROD", "УФА"},
        {"place of work", "ЁЛКИН", "MESTO", "2"},
        {"inspectorate", "ЁЛКИН", "GNI", "0274"},
        {"a foreign recipient: status", "MUELLER", "STATUS", "2"},
        {"a foreign recipient: country", "MUELLER", "COUNTRY", "276"},
        {"a foreign recipient: no INN", "MUELLER", "INN", ""},
        {"a foreign recipient: document", "MUELLER", "DOCUM", "10"},
        {"no mark", "ЁЛКИН", "MARK", ""},
        {"drawn up today", "ЁЛКИН", "DS", today.c_str()},
        {"drawn up today, also without a birth date", "БЕЗДАТОВ", "DS", today.c_str()},
        {"no taxable months", "ЁЛКИН", "P1", "F"},
        {"no monthly income", "ЁЛКИН", "SD1", ""},
        {"no annual amount", "ЁЛКИН", "SOBCH", ""},
        {"no computed tax", "MUELLER", "SISCH", ""},
        {"no dwelling of the old deduction", "ЁЛКИН", "NAIM", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(rows.byName.count(c.who));
        EXPECT_EQ(rows.byName.at(c.who).at(c.field), c.expected);
    }
    // Every certificate has the blank lines of a new one, and none of the old year's.
    const std::map<long long, int> eight = {{1, 8}, {2, 8}, {3, 8}};
    for (const dv::TableSchema *schema : {&dv::dohodSchema(), &dv::vychetSchema()}) {
        SCOPED_TRACE(schema->fileName);
        bool onlyIds = false;
        EXPECT_EQ(linesById(target, *schema, onlyIds), eight);
        EXPECT_TRUE(onlyIds);
    }
    EXPECT_EQ(readBytes(target + "/sdoc.dbf"), before.at("sdoc.dbf"));   // reference books as they were

    const dv::IniFile ini(r.settingsPath);
    EXPECT_EQ(r.settingsPath, target + "/Dorvesta.ini");
    EXPECT_EQ(ini.readString("Settings", "Year", ""), "2026");
    EXPECT_EQ(ini.readInteger("Settings", "NFile", 0), 1);
    EXPECT_EQ(ini.readInteger("System", "LastID", 0), 3);
    EXPECT_EQ(ini.readString("System", "ShutDown", ""), "Normal");
    EXPECT_EQ(ini.readString("Settings", "INN", ""), "0274000001");   // the agent's settings carried
    EXPECT_EQ(ini.readInteger("Settings", "Perc", 0), 13);
    EXPECT_EQ(ini.readString("Default", "Docum", ""), "21");
}

TEST(NewYear, RefusesWithoutChangingAnything)
{
    OldYear old;
    TempDir parent;
    const std::string oldSettings = old.fx.dir() + "/Dorvesta.ini";
    fs::create_directory(parent.file("taken"));
    writeBytes(parent.file("taken/keep.txt"), "mine");
    fs::create_directory(parent.file("empty"));
    const std::string noYear = old.fx.writeSettings({{"Settings", {{"INN", "1"}}}}, "noyear.ini");
    struct Case
    {
        const char *name;
        std::string settings, target;
        const char *says;
    };
    const Case cases[] = {
        {"the target folder exists", oldSettings, parent.file("taken"), "уже существует"},
        {"even when it is empty", oldSettings, parent.file("empty"), "уже существует"},
        {"no folder above the target", oldSettings, parent.file("none/2026"), "нет"},
        {"no year to raise", noYear, parent.file("2026"), "отчетный год"},
    };
    const auto before = folderBytes(old.fx.dir());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            dv::carryOverYear(old.fx.db().TableBase, old.fx.dir(), c.settings, c.target);
            ADD_FAILURE() << "made a new year";
        } catch (const dv::FolderError &e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        EXPECT_EQ(folderBytes(old.fx.dir()), before);
        EXPECT_EQ(listDir(parent.path()), (std::vector<std::string>{"empty", "taken"}));   // no leftovers
        EXPECT_EQ(listDir(parent.file("taken")), std::vector<std::string>{"keep.txt"});
    }
}

TEST(NewYearTool, TheNewFolderChecksAsAnEmptyYear)
{
    OldYear old;
    old.fx.close();
    TempDir parent;
    const std::string target = parent.file("2026");
    ToolRun r = runTool({"new-year", old.fx.dir(), target});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("перенесено: 3"), std::string::npos) << r.out;

    // The old year has marked certificates to check; the new one has only its settings, and
    // those are complete: nothing to report, and nobody is marked yet.
    r = runTool({"check", "--dir", target});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица.\n");

    // A fresh folder with the same settings checks the same.
    ASSERT_EQ(runTool({"init", parent.file("fresh")}).code, 0);
    fs::copy_file(target + "/Dorvesta.ini", parent.file("fresh/Dorvesta.ini"));
    EXPECT_EQ(runTool({"check", "--dir", parent.file("fresh")}).out, r.out);

    r = runTool({"new-year", old.fx.dir(), target});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("уже существует"), std::string::npos) << r.err;
    EXPECT_EQ(runTool({"new-year", old.fx.dir()}).code, 2);
}
