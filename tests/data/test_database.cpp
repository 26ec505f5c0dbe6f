// The nine tables of a data folder as the register window owns them.
#include "Fixture.h"

#include "data/CertificateLines.h"
#include "data/DbError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <strings.h>

using namespace dv;

namespace {

TEST(Database, TablesAndSourcesAsTheWindowsExpectThem)
{
    Database db;
    EXPECT_EQ(db.all().size(), 9u);
    EXPECT_EQ(db.all()[0], &db.TableBase);
    EXPECT_EQ(db.all()[2], &db.TableVychet);
    EXPECT_EQ(db.indexed().size(), 7u);
    EXPECT_EQ(db.TableBase.indexName(), "NSPRAV");
    EXPECT_EQ(db.TableBase.filter(), "MARK='\xD6'");
    EXPECT_FALSE(db.TableBase.filtered());
    EXPECT_TRUE(db.TableDohod.filtered());
    EXPECT_TRUE(db.TableVychet.filtered());
    EXPECT_EQ(db.SourceBase.dataSet(), &db.TableBase);
    EXPECT_EQ(db.SourceDohod.dataSet(), &db.TableDohod);
    EXPECT_EQ(db.SourceVychet.dataSet(), &db.TableVychet);
    EXPECT_EQ(db.SourceS.dataSet(), nullptr);
    EXPECT_EQ(Database::idFilter(17), "ID=17");
    EXPECT_EQ(db.TableSAdr.schema().fileName, "sadr.dbf");
}

TEST(Database, LineFiltersFollowTheCurrentCertificate)
{
    test::Fixture fx;
    Database &db = fx.db();
    EXPECT_EQ(db.TableDohod.filter(), "ID=0"); // empty certificates table
    const long long a = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ПЕТРОВ"}});
    const long long b = fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "СИДОРОВ"}});
    for (int i = 0; i < 3; ++i)
        fx.addIncome(a, "1010", std::to_string(100 + i), "", "");
    fx.addIncome(b, "1010", "500", "", "");
    fx.addDeduction(b, "01", "400");
    fx.addIncome(999, "2000", "1", "", ""); // a line of no certificate

    db.TableBase.first();
    db.filterLines();
    EXPECT_EQ(db.TableDohod.filter(), "ID=" + std::to_string(a));
    EXPECT_EQ(db.TableDohod.recordCount(), 3);
    EXPECT_TRUE(db.TableVychet.isEmpty());
    db.TableBase.next();
    db.filterLines();
    EXPECT_EQ(db.TableDohod.recordCount(), 1);
    EXPECT_EQ(db.TableVychet.fieldByName("SUM").asFloat(), 400);
}

TEST(Database, OpenAllClosesWhatItOpenedWhenATableFails)
{
    // The three data tables are read at the same time: whichever fail, the first of them in the
    // opening order is reported, and nothing stays open.
    struct Case { std::vector<const char *> missing; const char *reported; };
    const Case cases[] = {
        {{"sskid.dbf"}, "sskid.dbf"},
        {{"dohod.DBF"}, "dohod.DBF"},
        {{"vychet.DBF", "base.dbf"}, "base.dbf"},
        {{"vychet.DBF", "sdoc.dbf"}, "vychet.DBF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reported);
        test::Fixture fx({.amountDecimals = 2, .open = false});
        for (const char *name : c.missing)
            std::filesystem::remove(fx.dir() + "/" + name);
        Database &db = fx.db();
        try {
            db.openAll();
            FAIL() << "opened without " << c.reported;
        } catch (const DbError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reported), std::string::npos) << e.what();
        }
        for (Table *t : db.all())
            EXPECT_FALSE(t->isOpen()) << t->schema().fileName;
        // Once the files are back, the same Database opens whole.
        for (const char *name : c.missing)
            for (const TableSchema *s : allSchemas())
                if (s->fileName == name)
                    DbfFile::create(fx.dir() + "/" + name, *s);
        db.openAll();
        for (Table *t : db.all())
            EXPECT_TRUE(t->isOpen()) << t->schema().fileName;
        db.closeAll();
    }
}

TEST(Database, TablesOpenWhateverTheCaseOfTheirFileNames)
{
    test::Fixture fx({.amountDecimals = 2, .open = false});
    std::filesystem::rename(fx.dir() + "/dohod.DBF", fx.dir() + "/DOHOD.dbf");
    std::filesystem::rename(fx.dir() + "/base.dbf", fx.dir() + "/Base.DBF");
    fx.open();
    EXPECT_TRUE(fx.db().TableDohod.isOpen());
    // The table is the file on the disk, under a name the disk answers to (one that ignores
    // case answers to the name asked for too), and no file of another case was made beside it.
    EXPECT_TRUE(std::filesystem::equivalent(fx.db().TableBase.filePath(), fx.dir() + "/Base.DBF"));
    int baseFiles = 0;
    for (const auto &e : std::filesystem::directory_iterator(fx.dir()))
        baseFiles += strcasecmp(e.path().filename().string().c_str(), "base.dbf") == 0;
    EXPECT_EQ(baseFiles, 1);
}

} // namespace

namespace {

/// One line as the walker of a certificate's lines reads it, and as the line filter shows it.
struct LineSeen
{
    long long record;
    std::string code;
    double amount;
    bool operator==(const LineSeen &) const = default;
};

std::vector<LineSeen> throughFilter(Table &t, long long id, const char *code, const char *amount)
{
    t.setFilter(Database::idFilter(id));
    t.setFiltered(true);
    std::vector<LineSeen> seen;
    for (t.first(); !t.isEmpty() && !t.eof(); t.next())
        seen.push_back({t.recNo(), t.fieldByName(code).asString(), t.fieldByName(amount).asFloat()});
    return seen;
}

std::vector<LineSeen> throughRange(CertificateLines &lines, long long id, const char *code, const char *amount)
{
    std::vector<LineSeen> seen;
    const int c = lines.field(code), a = lines.field(amount);
    for (const uint32_t rec : lines.of(id))
        seen.push_back({rec, lines.text(rec, c), lines.number(rec, a)});
    return seen;
}

} // namespace

TEST(Database, CertificateLinesAreTheRowsTheLineFilterShows)
{
    // Lines of three certificates stored interleaved, some deleted, one moved to another
    // certificate and amounts changed after they were first read: the range of records gives the
    // same lines, in the same order and with the same values, as the "ID=n" filter.
    test::Fixture fx;
    Database &db = fx.db();
    const long long a = fx.addCertificate({{"NSPRAV", "1"}});
    const long long b = fx.addCertificate({{"NSPRAV", "2"}});
    const long long c = fx.addCertificate({{"NSPRAV", "3"}});
    const long long ids[] = {b, a, c, a, b, a, c, b, a};
    for (int i = 0; i < 9; ++i) {
        fx.addIncome(ids[i], "10" + std::to_string(10 + i), std::to_string(100 * i) + ".25", "", "");
        fx.addDeduction(ids[i], "0" + std::to_string(i), i % 3 ? std::to_string(7 * i) : "");
    }
    CertificateLines income(db.TableDohod), deductions(db.TableVychet);
    auto same = [&](const char *when) {
        // Gathered at once for a walk, the lines of each certificate are the same too, however the
        // certificates are asked for (in ID order or not).
        CertificateLines gatheredIncome(db.TableDohod), gatheredDeductions(db.TableVychet);
        ASSERT_TRUE(gatheredIncome.gatherAll());
        ASSERT_TRUE(gatheredDeductions.gatherAll());
        for (const long long id : {a, b, c, 999LL, c, a}) {
            EXPECT_EQ(throughRange(income, id, "KD", "SD"), throughFilter(db.TableDohod, id, "KD", "SD"))
                << when << ", certificate " << id;
            EXPECT_EQ(throughRange(deductions, id, "KOD", "SUM"), throughFilter(db.TableVychet, id, "KOD", "SUM"))
                << when << ", certificate " << id;
            EXPECT_EQ(throughRange(gatheredIncome, id, "KD", "SD"), throughFilter(db.TableDohod, id, "KD", "SD"))
                << when << ", gathered, certificate " << id;
            EXPECT_EQ(throughRange(gatheredDeductions, id, "KOD", "SUM"),
                      throughFilter(db.TableVychet, id, "KOD", "SUM"))
                << when << ", gathered, certificate " << id;
        }
    };
    same("as added");
    EXPECT_EQ(income.of(a).size(), 4u);

    // Delete the second line of a and the first of b; move a line of c to a; change amounts
    // that have been read (and so decoded) already.
    Table &d = db.TableDohod;
    throughFilter(d, a, "KD", "SD");
    d.next();
    d.deleteRecord();
    throughFilter(d, b, "KD", "SD");
    d.deleteRecord();
    throughFilter(d, c, "KD", "SD");
    d.edit();
    d.fieldByName("ID").setAsFloat(double(a));
    d.post();
    throughFilter(d, a, "KD", "SD");
    d.last();
    d.edit();
    d.fieldByName("SD").setAsString("4321.5");
    d.post();
    Table &v = db.TableVychet;
    throughFilter(v, b, "KOD", "SUM");
    v.edit();
    v.fieldByName("SUM").clear();
    v.post();
    v.last();
    v.deleteRecord();
    same("after deletes, a move and changed amounts");
    EXPECT_EQ(income.of(a).size(), 4u);
    EXPECT_EQ(income.of(c).size(), 1u);
}
