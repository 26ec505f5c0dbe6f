// Adding a certificate without a window: what the three tables and the settings file hold after
// an add, and an add that fails half-way (the disk full for dohod.DBF) leaves the folder as it was.
#include "Fixture.h"
#include "FileSizeLimit.h"

#include "commands/AddCertificate.h"
#include "data/Date.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dv::test {

namespace {

std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long long whole(Table &t, const char *field)
{
    return std::llround(t.fieldByName(field).asFloat());
}

std::string text(Table &t, const char *field)
{
    return utf8(t.fieldByName(field).asString());
}

std::vector<std::string> messages(const CommandResult &r)
{
    std::vector<std::string> out;
    for (const CommandMessage &m : r.messages)
        out.push_back((m.kind == CommandMessage::Kind::Warning ? "warning: " : "error: ") + m.text);
    return out;
}

} // namespace

TEST(AddCertificate, TheFirstIntoAnEmptyFolderWithANewSettingsFile)
{
    Fixture fx;
    Database &db = fx.db();
    db.filterLines();
    const std::string ini = fx.dir() + "/Dorvesta.ini";   // not there yet
    const AddedCertificate r = addCertificate(db, fx.dir(), ini);
    ASSERT_TRUE(r.done) << testing::PrintToString(messages(r));
    EXPECT_TRUE(r.begun);
    EXPECT_TRUE(r.messages.empty()) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.id, 2);
    Table &base = db.TableBase;
    EXPECT_EQ(base.recordCount(), 1);
    EXPECT_EQ(whole(base, "ID"), 2);
    EXPECT_EQ(whole(base, "NSPRAV"), 1);
    EXPECT_EQ(text(base, "DOCUM"), "01");
    EXPECT_EQ(whole(base, "STATUS"), 1);
    EXPECT_EQ(whole(base, "MESTO"), 1);
    EXPECT_EQ(base.fieldByName("DS").asDate(), Date::today());
    EXPECT_EQ(text(base, "MARK"), "");
    EXPECT_EQ(text(base, "LNAME"), "");
    EXPECT_FALSE(base.fieldByName("P1").asBoolean());
    EXPECT_EQ(IniFile(ini).readInteger("System", "LastID", 0), 2);
    // Eight blank lines of each kind, carrying only the ID, shown by the line filters.
    for (Table *lines : {&db.TableDohod, &db.TableVychet}) {
        SCOPED_TRACE(lines->tableName());
        EXPECT_EQ(lines->filter(), Database::idFilter(2));
        EXPECT_EQ(lines->recordCount(), 8);
        for (lines->first(); !lines->eof(); lines->next()) {
            EXPECT_EQ(whole(*lines, "ID"), 2);
            for (const FieldDef &f : lines->schema().fields)
                if (f.name != "ID")
                    EXPECT_EQ(lines->fieldByName(f.name).displayText(), "") << f.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(fx.dir())));
}

TEST(AddCertificate, NumbersAfterTheHighestTakesTheDefaultsAndKeepsTheOrder)
{
    Fixture fx;
    Database &db = fx.db();
    fx.addCertificate({{"ID", "7"}, {"NSPRAV", "2147483648"}, {"LNAME", "ЯКОВЛЕВ"}});
    fx.addCertificate({{"ID", "8"}, {"NSPRAV", "3"}, {"LNAME", "АНДРЕЕВ"}});
    const std::string ini = fx.writeSettings(
        {{"System", {{"LastID", "4"}}},
         {"Default", {{"GNI", "7701"}, {"Docum", "21"}, {"Country", "RUSSIA"}, {"Status", "2"}, {"P3", "1"}}}});
    db.TableBase.setIndexName("NAME");
    db.filterLines();
    const AddedCertificate r = addCertificate(db, fx.dir(), ini);
    ASSERT_TRUE(r.done) << testing::PrintToString(messages(r));
    // The ID passes both LastID and every ID the tables hold.
    EXPECT_EQ(r.id, 9);
    EXPECT_EQ(IniFile(ini).readInteger("System", "LastID", 0), 9);
    Table &base = db.TableBase;
    EXPECT_EQ(base.indexName(), "NAME");
    EXPECT_EQ(whole(base, "ID"), 9);   // the new row is current
    EXPECT_EQ(text(base, "NSPRAV"), "2147483649");
    EXPECT_EQ(text(base, "GNI"), "7701");
    EXPECT_EQ(text(base, "DOCUM"), "21");
    EXPECT_EQ(text(base, "COUNTRY"), "RUS");
    EXPECT_EQ(whole(base, "STATUS"), 2);
    EXPECT_TRUE(base.fieldByName("P3").asBoolean());
    // A default too long for its field: the part that fits, said once before anything else.
    ASSERT_EQ(messages(r).size(), 1u);
    EXPECT_EQ(r.messages[0].kind, CommandMessage::Kind::Warning);
    EXPECT_NE(r.messages[0].text.find("Значения параметров Country раздела [Default]"), std::string::npos)
        << r.messages[0].text;
    EXPECT_EQ(base.recordCount(), 3);
    EXPECT_EQ(db.TableDohod.recordCount(), 8);
}

TEST(AddCertificate, AFailureHalfWayLeavesTheFolderAsItWas)
{
    if (!FileSizeLimit::available)
        GTEST_SKIP() << "no limit of file sizes on this system";
    Fixture fx;
    Database &db = fx.db();
    const long long first = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    // More income lines than the certificates table holds bytes: a limit at the size of
    // dohod.DBF lets the certificate row through and stops the first new line.
    for (int i = 0; i < 400; ++i)
        fx.addIncome(first, "1010", "100", "", "");
    const std::string ini = fx.writeSettings({{"System", {{"LastID", "5"}}}});
    db.filterLines();
    for (Table *t : {&db.TableBase, &db.TableDohod, &db.TableVychet})
        t->save();
    const std::vector<std::string> files = {db.TableBase.filePath(), db.TableDohod.filePath(),
                                            db.TableVychet.filePath()};
    std::vector<std::string> before;
    for (const std::string &f : files)
        before.push_back(bytesOf(f));
    ASSERT_LT(before[0].size() + 4096, before[1].size());

    AddedCertificate r;
    {
        FileSizeLimit full(before[1].size());
        r = addCertificate(db, fx.dir(), ini);
    }
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.begun);
    ASSERT_EQ(r.messages.size(), 1u) << testing::PrintToString(messages(r));
    EXPECT_EQ(r.messages[0].kind, CommandMessage::Kind::Error);
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(bytesOf(files[i]), before[i]);
    }
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(fx.dir())));
    // The ID issued stays issued; every table is in Browse and the filters follow the row left.
    EXPECT_EQ(IniFile(ini).readInteger("System", "LastID", 0), 6);
    for (Table *t : db.all()) {
        SCOPED_TRACE(t->tableName());
        EXPECT_EQ(t->state(), TableState::Browse);
    }
    EXPECT_EQ(db.TableBase.recordCount(), 1);
    EXPECT_EQ(whole(db.TableBase, "ID"), first);
    EXPECT_EQ(db.TableDohod.filter(), Database::idFilter(first));
    EXPECT_EQ(db.TableDohod.recordCount(), 400);
    // The next add goes through.
    const AddedCertificate again = addCertificate(db, fx.dir(), ini);
    EXPECT_TRUE(again.done) << testing::PrintToString(messages(again));
    EXPECT_EQ(again.id, 7);
    EXPECT_EQ(db.TableBase.recordCount(), 2);
    EXPECT_EQ(db.TableDohod.recordCount(), 8);
}

} // namespace dv::test
