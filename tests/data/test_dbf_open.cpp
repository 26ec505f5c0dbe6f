// Opening files: what is accepted from other writers, what is refused (always a DbError naming
// the file, never a crash or a half-read table), the lock, the record count versus the file
// size and its repair, and a real DOS-era table without a language driver.
#include "helper_tables.h"

#include "data/DbError.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dv;
using namespace dv::test;

namespace {

// The layout of sample.dbf: seven fields, so the header has 32 + 7 * 32 + 1 bytes.
constexpr size_t kHeader = 257;
constexpr size_t kRecord = 49;
constexpr size_t kAmount = 28;   // offsets in a record
constexpr size_t kDay = 40;
constexpr size_t kFlag = 48;

std::string patch(std::string s, size_t at, const std::string &bytes)
{
    s.replace(at, bytes.size(), bytes);
    return s;
}

std::string le16(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v)
{
    return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

class Open : public ::testing::Test
{
protected:
    TempDir dir;
    std::string path = dir.file("sample.dbf");
    std::string good;

    void SetUp() override
    {
        auto t = makeTable(dir, sampleSchema());
        t->open();
        for (int i = 1; i <= 3; ++i) {
            t->append();
            t->fieldByName("ID").setAsInteger(i);
            t->fieldByName("NAME").setAsString(ru("ИМЯ") + std::to_string(i));
            t->fieldByName("AMOUNT").setAsFloat(i * 1.5);
            t->fieldByName("DAY").setAsDate(Date{2000, 1, i});
            t->fieldByName("FLAG").setAsBoolean(i % 2);
            t->post();
        }
        t->close();
        good = readBytes(path);
        ASSERT_EQ(good.size(), kHeader + 3 * kRecord + 1);
    }
    size_t rec(int n, size_t field = 0) const { return kHeader + size_t(n) * kRecord + field; }

    /// Opens the bytes as sample.dbf; returns the error text, "" when it opened.
    std::string tryOpen(const std::string &bytes, int *rows = nullptr)
    {
        writeBytes(path, bytes);
        Table t(sampleSchema());
        t.setDirectory(dir.path());
        try {
            t.open();
            if (rows)
                *rows = t.recordCount();
            for (t.first(); !t.eof(); t.next())
                for (int f = 0; f < t.fieldCount(); ++f)
                    (void)t.field(f).displayText();
            return {};
        } catch (const DbError &e) {
            EXPECT_FALSE(t.isOpen());
            return e.what();
        }
    }
};

TEST_F(Open, RefusesBrokenAndForeignFilesNamingTheFile)
{
    struct Case { const char *name; std::string bytes; const char *says; };
    const Case cases[] = {
        {"empty file", "", "не является таблицей"},
        {"a few bytes", good.substr(0, 10), "не является таблицей"},
        {"text file", std::string(400, 'a'), "не является таблицей"},
        {"Visual FoxPro", patch(good, 0, "\x30"), "неподдерживаемом формате"},
        {"dBASE level 7", patch(good, 0, "\x04"), "неподдерживаемом формате"},
        {"header cut", good.substr(0, 100), "заголовок обрезан"},
        {"header length past the end", patch(good, 8, le16(60000)), "заголовок обрезан"},
        {"record length zero", patch(good, 10, le16(0)), "повреждена"},
        {"record length below the fields", patch(good, 10, le16(20)), "повреждена"},
        {"field length zero", patch(good, 32 + 16, std::string(1, '\0')), "повреждена"},
        {"no field descriptors", patch(good, 32, "\x0D"), "повреждена"},
        {"count beyond the file", patch(good, 4, le32(4)), "Перестройте индексы"},
        {"huge count", patch(good, 4, le32(0xFFFFFFFFu)), "Перестройте индексы"},
        {"record cut in half", good.substr(0, rec(2) + 20), "Перестройте индексы"},
        {"asterisks in a number", patch(good, rec(1, kAmount), "********"), "AMOUNT"},
        {"decimal comma", patch(good, rec(1, kAmount), "    1,50"), "AMOUNT"},
        {"lone minus", patch(good, rec(1, kAmount), "       -"), "AMOUNT"},
        {"lone point", patch(good, rec(1, kAmount), "       ."), "AMOUNT"},
        {"exponent", patch(good, rec(1, kAmount), "  1.5E+3"), "AMOUNT"},
        {"letters in a number", patch(good, rec(0, 1), "        abc"), "ID"},
        {"impossible date", patch(good, rec(2, kDay), "20010231"), "DAY"},
        {"date with blanks", patch(good, rec(2, kDay), "2001 2 3"), "DAY"},
        {"bad logical", patch(good, rec(0, kFlag), "X"), "FLAG"},
        {"bad deletion flag", patch(good, rec(1), "#"), "признак удаления"},
        {"end mark as a flag", patch(good, rec(1), "\x1A"), "признак удаления"},
        {"missing field", patch(good, 32 + 32 * 3, "AMOUNX"), "нет поля AMOUNT"},
        {"field of another type", patch(good, 32 + 32 * 3 + 11, "C"), "AMOUNT"},
        {"date field of odd width", patch(good, 32 + 32 * 5 + 16, "\x06"), "DAY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = tryOpen(c.bytes);
        EXPECT_NE(error.find("sample.dbf"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::filesystem::remove(path);
    Table t(sampleSchema());
    t.setDirectory(dir.path());
    try {
        t.open();
        FAIL();
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("не найдена"), std::string::npos) << e.what();
    }
}

// A header is 32 fixed bytes, 32 per field and the end mark 0x0D: the plain open and the
// repair read it one way, so they agree on where a file stops being a dBASE table at all and
// starts being a damaged one, and on the smallest whole table.
TEST_F(Open, OpenAndRepairAgreeOnTheSmallestFiles)
{
    const auto tryRepair = [&](const std::string &bytes, int *rows) -> std::string {
        writeBytes(path, bytes);
        Table t(sampleSchema());
        t.setDirectory(dir.path());
        try {
            t.reindex();   // closed: the file is repaired on its own
            t.open();
            *rows = t.recordCount();
            return {};
        } catch (const DbError &e) {
            return e.what();
        }
    };
    std::string oneField = patch(good.substr(0, 32 + 32) + "\x0D", 8, le16(65));
    const std::string empty = patch(good.substr(0, kHeader), 4, le32(0));
    struct Case { const char *name; std::string bytes; const char *says; int rows; };
    const Case cases[] = {
        {"empty file", "", "не является таблицей", 0},
        {"one byte short of the fixed header", good.substr(0, 31), "не является таблицей", 0},
        {"the fixed header alone", good.substr(0, 32), "повреждена", 0},
        {"the fixed header and the end mark", patch(good.substr(0, 32) + "\x0D", 8, le16(33)), "повреждена", 0},
        {"one field of seven", oneField, "нет поля", 0},
        {"FoxBASE", patch(good, 0, "\x02"), "неподдерживаемом формате", 0},
        {"the header, no records, no end mark", empty, nullptr, 0},
        {"the header and the end mark", empty + "\x1A", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int opened = -1, repaired = -1;
        const std::string openError = tryOpen(c.bytes, &opened);
        const std::string repairError = tryRepair(c.bytes, &repaired);
        if (!c.says) {
            EXPECT_EQ(openError, "");
            EXPECT_EQ(repairError, "");
            EXPECT_EQ(opened, c.rows);
            EXPECT_EQ(repaired, c.rows);
            continue;
        }
        EXPECT_NE(openError.find(c.says), std::string::npos) << openError;
        EXPECT_NE(repairError.find(c.says), std::string::npos) << repairError;
    }
}

TEST_F(Open, AcceptsWhatOtherWritersProduce)
{
    struct Case { const char *name; std::string bytes; int rows; };
    std::string longerHeader = good;
    longerHeader.insert(kHeader, 16, '\0');
    longerHeader = patch(longerHeader, 8, le16(int(kHeader) + 16));
    const Case cases[] = {
        {"as written", good, 3},
        {"dBASE III with memo", patch(good, 0, "\x83"), 3},
        {"dBASE IV with memo", patch(good, 0, "\x8B"), 3},
        {"ANSI driver", patch(good, 29, "\x57"), 3},
        {"no end mark", good.substr(0, good.size() - 1), 3},
        {"bytes after the end mark", good + "garbage", 3},
        {"half a record after the count", good.substr(0, good.size() - 1) + good.substr(rec(0), 20), 3},
        {"a record after the count", patch(good, 4, le32(2)), 2},
        {"NUL-padded number", patch(good, rec(0, kAmount), std::string("60.00\0\0\0", 8)), 3},
        {"left-aligned number", patch(good, rec(0, kAmount), "12.3    "), 3},
        {"fewer decimals than declared", patch(good, rec(0, kAmount), "   147.8"), 3},
        {"all-NUL number", patch(good, rec(0, kAmount), std::string(8, '\0')), 3},
        {"zero date", patch(good, rec(0, kDay), "00000000"), 3},
        {"uninitialised logical", patch(good, rec(0, kFlag), "?"), 3},
        {"lower-case logical", patch(good, rec(0, kFlag), "y"), 3},
        {"longer header", longerHeader, 3},
        {"deleted row", patch(good, rec(1), "*"), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int rows = -1;
        EXPECT_EQ(tryOpen(c.bytes, &rows), "");
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(Open, ValuesFromOtherWritersReadAsTheyMean)
{
    writeBytes(path, patch(patch(patch(good, rec(0, kAmount), std::string("60.00\0\0\0", 8)), rec(1, kAmount), "   147.8"),
                           rec(2, kDay), "00000000"));
    Table t(sampleSchema());
    t.setDirectory(dir.path());
    t.open();
    EXPECT_EQ(t.fieldByName("AMOUNT").asFloat(), 60);
    t.next();
    EXPECT_EQ(t.fieldByName("AMOUNT").displayText(), "147.8");
    t.next();
    EXPECT_TRUE(t.fieldByName("DAY").isNull());
}

TEST_F(Open, ExtraFieldsAndRecordBytesAreKept)
{
    // The same table with a field the schema does not know and two spare bytes per record.
    TableSchema wider = sampleSchema();
    wider.fields.insert(wider.fields.begin() + 2, FieldDef{"NOTE", FieldType::Character, 5, 0, {}, 0});
    wider.fields.push_back(FieldDef{"RATE", FieldType::Numeric, 5, 3, {}, 0});
    TempDir other;
    DbfFile::create(other.file("sample.dbf"), wider);
    {
        Table w(wider);
        w.setDirectory(other.path());
        w.open();
        w.append();
        w.fieldByName("NOTE").setAsString("keep");
        w.fieldByName("RATE").setAsFloat(1.25);
        w.fieldByName("NAME").setAsString("A");
        w.post();
    }
    Table t(sampleSchema());
    t.setDirectory(other.path());
    t.open();
    EXPECT_EQ(t.fieldByName("NAME").asString(), "A");
    EXPECT_EQ(t.findField("NOTE"), nullptr);
    t.edit();
    t.fieldByName("NAME").setAsString("B");
    t.post();
    t.close();
    Table w(wider);
    w.setDirectory(other.path());
    w.open();
    EXPECT_EQ(w.fieldByName("NAME").asString(), "B");
    EXPECT_EQ(w.fieldByName("NOTE").asString(), "keep");
    EXPECT_EQ(w.fieldByName("RATE").asFloat(), 1.25);
}

TEST_F(Open, AnOpenTableIsLockedAgainstOthers)
{
    Table a(sampleSchema()), b(sampleSchema());
    a.setDirectory(dir.path());
    b.setDirectory(dir.path());
    a.open();
    try {
        b.open();
        FAIL() << "opened twice";
    } catch (const DbError &e) {
        EXPECT_EQ(std::string(e.what()), "Таблица " + path + " занята другой программой");
    }
    const pid_t child = ::fork();
    if (child == 0) {
        Table c(sampleSchema());
        c.setDirectory(dir.path());
        try {
            c.open();
        } catch (const DbError &) {
            ::_exit(0);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another process opened a locked table";
    a.close();
    b.open();
    EXPECT_EQ(b.recordCount(), 3);
}

TEST_F(Open, ReindexRepairsTheCountAndTheEndMark)
{
    // A count larger than the file (records lost at the end) refuses to open until repaired.
    writeBytes(path, good.substr(0, rec(2) + 10));
    Table t(sampleSchema());
    t.setDirectory(dir.path());
    EXPECT_THROW(t.open(), DbError);
    t.reindex();
    EXPECT_FALSE(t.isOpen());
    std::string bytes = readBytes(path);
    EXPECT_EQ(bytes.size(), rec(2) + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(bytes.substr(4, 4), le32(2));
    // The lost record is told, naming the file.
    EXPECT_NE(t.repairLoss().find("sample.dbf"), std::string::npos) << t.repairLoss();
    EXPECT_NE(t.repairLoss().find("утеряны"), std::string::npos) << t.repairLoss();
    t.open();
    EXPECT_EQ(t.recordCount(), 2);

    // A count smaller than the records present (an append cut short after its record) takes
    // the complete records in; a garbage tail with an invalid flag ends the table.
    t.close();
    writeBytes(path, patch(good, 4, le32(1)).substr(0, good.size() - 1) + "#half");
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    t.reindex();
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(readBytes(path), good);
    EXPECT_NE(t.repairLoss().find("неполная"), std::string::npos) << t.repairLoss();   // the "#half" tail
    t.reindex();
    EXPECT_EQ(t.repairLoss(), "");   // a whole file loses nothing

    // Reindex of an open table keeps the current row.
    t.setIndexName("ID");
    t.last();
    t.reindex();
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
}

TEST_F(Open, ReindexStopsAtAnEndMarkAndRefusesCorruptionInsideTheCount)
{
    writeBytes(path, patch(good, rec(1), "#"));
    Table t(sampleSchema());
    t.setDirectory(dir.path());
    EXPECT_THROW(t.reindex(), DbError);
    EXPECT_EQ(readBytes(path), patch(good, rec(1), "#")); // nothing repaired, nothing cut
    writeBytes(path, patch(good, rec(2), "\x1A"));
    t.reindex();
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(OpenDosTable, TableWithoutDriverReadsAs866)
{
    TempDir dir;
    std::filesystem::copy_file(DORVESTA_SOURCE_DIR "/tests/data/files/SOCRBASE.DBF", dir.file("SOCRBASE.DBF"));
    std::filesystem::permissions(dir.file("SOCRBASE.DBF"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    TableSchema s;
    s.fileName = "socrbase.dbf"; // found without regard to case
    s.fields = {{"SCNAME", FieldType::Character, 10, 0, {}, 0}, {"SOCRNAME", FieldType::Character, 29, 0, {}, 0}};
    s.tags = {{"SCNAME", {"SCNAME"}}};
    Table t(s);
    t.setDirectory(dir.path());
    t.open();
    EXPECT_EQ(t.recordCount(), 148);
    EXPECT_EQ(u8(t.fieldByName("SCNAME").asString()), "АО");
    EXPECT_EQ(u8(t.fieldByName("SOCRNAME").asString()), "Автономный округ");
    t.setIndexName("SCNAME");
    ASSERT_TRUE(t.findKey({ru("ул")}));
    EXPECT_EQ(u8(t.fieldByName("SOCRNAME").asString()), "Улица");

    // Written back in 866, other fields and rows untouched.
    const std::string before = readBytes(dir.file("SOCRBASE.DBF"));
    t.edit();
    t.fieldByName("SOCRNAME").setAsString(ru("Улица (ж)"));
    t.post();
    t.close();
    const std::string after = readBytes(dir.file("SOCRBASE.DBF"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after.find("\x93\xab\xa8\xe6\xa0 (\xa6)"), std::string::npos);
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i)
        differing += before[i] != after[i];
    EXPECT_LE(differing, 3u + 4u + 3u); // the text and the header's date
    t.open();
    t.setIndexName("SCNAME");
    ASSERT_TRUE(t.findKey({ru("ул")}));
    EXPECT_EQ(u8(t.fieldByName("SOCRNAME").asString()), "Улица (ж)");
}

TEST(OpenDosTable, TablesOfTheOemDriversStoreTextIn866)
{
    TempDir dir;
    DbfFile::create(dir.file("sample.dbf"), sampleSchema(), kLdid866);
    {
        Table t(sampleSchema());
        t.setDirectory(dir.path());
        t.open();
        t.append();
        t.fieldByName("NAME").setAsString(ru("ЁЛКА №1"));
        t.fieldByName("AMOUNT").setAsFloat(-1.5);
        t.post();
    }
    const std::string bytes = readBytes(dir.file("sample.dbf"));
    EXPECT_EQ(bytes.substr(kHeader + 1 + 11, 10), "\xF0\x8B\x8A\x80 \xFC" "1   ");
    const Date today = Date::today();
    EXPECT_EQ(uint8_t(bytes[1]), today.year - 1900); // the last-update date counts years from 1900
    EXPECT_EQ(uint8_t(bytes[2]), today.month);
    for (const char ldid : {'\x26', '\x65', '\x00'}) {
        writeBytes(dir.file("sample.dbf"), patch(bytes, 29, std::string(1, ldid)));
        Table t(sampleSchema());
        t.setDirectory(dir.path());
        t.open();
        EXPECT_EQ(u8(t.fieldByName("NAME").asString()), "ЁЛКА №1") << int(ldid);
        EXPECT_EQ(t.fieldByName("AMOUNT").asFloat(), -1.5);
    }
}

TEST(OpenDosTable, ReadOnlyOpenSharesTheFileWithReadersOnly)
{
    TableSchema s;
    s.fileName = "SOCRBASE.DBF";
    s.fields = {{"SCNAME", FieldType::Character, 10, 0, {}, 0}};
    Table a(s), b(s), writer(s);
    for (Table *t : {&a, &b, &writer})
        t->setDirectory(DORVESTA_SOURCE_DIR "/tests/data/files");
    a.openReadOnly();
    b.openReadOnly();
    EXPECT_TRUE(a.isReadOnly());
    EXPECT_EQ(b.recordCount(), 148);
    EXPECT_THROW(writer.open(), DbError);
    EXPECT_THROW(a.edit(), DbError);
    EXPECT_THROW(a.append(), DbError);
    EXPECT_THROW(a.deleteRecord(), DbError);
    EXPECT_THROW(a.pack(), DbError);
    EXPECT_THROW(a.reindex(), DbError);
    a.save(); // nothing to make durable
    EXPECT_EQ(u8(a.fieldByName("SCNAME").asString()), "АО");
}

} // namespace
