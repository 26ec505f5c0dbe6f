// A write batch (the bulk commands' way of posting every row) leaves exactly the file that
// posting row by row leaves, in code page 1251 and in 866; the operations that need the file
// current write what is pending first; a write the disk refuses at the end of a batch is
// reported and stops the table as any failed write does, and the rows then show what the file
// holds.
#include "FileSizeLimit.h"
#include "helper_tables.h"

#include "data/DataSource.h"
#include "data/DbError.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

/// Edits, re-edits and appends, the steps a bulk command takes; with batch, inside one batch.
void bulkSteps(Table &t, bool batch)
{
    if (batch)
        t.beginWriteBatch();
    t.setIndexName("NAME");
    for (int round = 0; round < 2; ++round)   // every row posted twice
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            t.fieldByName("AMOUNT").setAsFloat(round * 100 + t.fieldByName("ID").asFloat());
            t.fieldByName("FIRST").setAsString(ru(round ? "ЁЖ" : "ЕЖ"));
            t.post();
        }
    for (int id = 100; id < 140; ++id) {
        t.append();
        t.fieldByName("ID").setAsInteger(id);
        t.fieldByName("NAME").setAsString(ru("ЯКОВ") + std::to_string(id % 7));
        t.post();
    }
    if (batch)
        t.endWriteBatch();
}

std::unique_ptr<Table> tableWithRows(const TempDir &dir, uint8_t ldid)
{
    DbfFile::create(dir.file("sample.dbf"), sampleSchema(), ldid);
    auto t = std::make_unique<Table>(sampleSchema());
    t->setDirectory(dir.path());
    t->open();
    for (int id = 1; id <= 30; ++id) {
        t->append();
        t->fieldByName("ID").setAsInteger(id);
        t->fieldByName("NAME").setAsString(ru(id % 2 ? "ЁЛКИН" : "ЕЛКИН"));
        t->post();
    }
    return t;
}

} // namespace

TEST(WriteBatch, LeavesTheSameFileAsPostingRowByRowInEitherCodePage)
{
    for (uint8_t ldid : {kLdid1251, kLdid866}) {
        SCOPED_TRACE(int(ldid));
        TempDir one, batched;
        auto a = tableWithRows(one, ldid);
        auto b = tableWithRows(batched, ldid);
        bulkSteps(*a, false);
        bulkSteps(*b, true);
        // What the table shows is the same, and so is every byte on disk before closing.
        EXPECT_EQ(walk(*a, "NAME"), walk(*b, "NAME"));
        EXPECT_EQ(readBytes(one.file("sample.dbf")), readBytes(batched.file("sample.dbf")));
        a->close();
        b->close();
        EXPECT_EQ(readBytes(one.file("sample.dbf")), readBytes(batched.file("sample.dbf")));
        b->open();
        EXPECT_EQ(b->recordCount(), 70);
    }
}

TEST(WriteBatch, DeletingSavingAndClosingWritePendingRowsFirst)
{
    struct Case { const char *name; void (*act)(Table &); };
    const Case cases[] = {
        {"delete", [](Table &t) { t.last(); t.deleteRecord(); }},
        {"save", [](Table &t) { t.save(); }},
        {"close", [](Table &t) { t.close(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto t = tableWithRows(dir, kLdid1251);
        const std::string before = readBytes(dir.file("sample.dbf"));
        t->beginWriteBatch();
        t->append();
        t->fieldByName("ID").setAsInteger(99);
        t->post();
        t->first();
        t->edit();
        t->fieldByName("NAME").setAsString("CHANGED");
        t->post();
        EXPECT_EQ(readBytes(dir.file("sample.dbf")), before);   // nothing on disk yet
        c.act(*t);
        const std::string after = readBytes(dir.file("sample.dbf"));
        EXPECT_NE(after.find("CHANGED"), std::string::npos);
        EXPECT_EQ(after.size(), before.size() + 49);             // one record of 49 bytes more
        EXPECT_EQ(after.back(), '\x1A');
        t->endWriteBatch();
        t->close();
        t->open();
        EXPECT_EQ(t->recordCount(), std::string(c.name) == "delete" ? 30 : 31);
    }
}

TEST(WriteBatch, AWriteRefusedAtTheEndIsReportedAndStopsTheTable)
{
    TempDir dir;
    auto t = tableWithRows(dir, kLdid1251);
    {
        FileSizeLimit limit(2048);
        WriteBatch batch(*t);
        for (int id = 100; id < 200; ++id) {   // well past the limit, all in memory so far
            t->append();
            t->fieldByName("ID").setAsInteger(id);
            t->post();
        }
        try {
            batch.end();
            FAIL() << "the refused write was not reported";
        } catch (const DbError &e) {
            EXPECT_NE(std::string(e.what()).find("sample.dbf"), std::string::npos) << e.what();
        }
    }
    t->first();
    t->edit();
    t->fieldByName("NAME").setAsString("X");
    EXPECT_THROW(t->post(), DbError);   // writing stays stopped
    t->cancel();
    t->close();
    // The header still counts the rows of before the batch: the count is written last.
    t->open();
    EXPECT_EQ(t->recordCount(), 30);
}

namespace {

/// The ID of every stored row, in stored order.
std::vector<int> storedIds(Table &t)
{
    std::vector<int> ids;
    const int id = t.schema().fieldIndex("ID");
    for (uint32_t rec = 0; rec < t.storedRecordCount(); ++rec)
        ids.push_back(int(t.numberAt(rec, id)));
    return ids;
}

} // namespace

TEST(WriteBatch, AfterARefusedWriteOfPendingRowsTheTableShowsWhatTheFileHolds)
{
    // Each way the pending rows are written: the end of the batch, a delete, a save.
    struct Case { const char *name; void (*act)(Table &); };
    const Case cases[] = {
        {"end", [](Table &t) { t.endWriteBatch(); }},
        {"delete", [](Table &t) { t.deleteRecord(); }},
        {"save", [](Table &t) { t.save(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto t = tableWithRows(dir, kLdid1251);
        const std::string path = dir.file("sample.dbf");
        struct stat st{};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // Room for the header and the first ten rows: every ID moves by 1000 in memory, and only
        // the first ten reach the file.
        const off_t firstTen = st.st_size - 1 - 20 * t->recordLength();
        t->beginWriteBatch();
        for (t->first(); !t->eof(); t->next()) {
            t->edit();
            t->fieldByName("ID").setAsInteger(t->fieldByName("ID").asInteger() + 1000);
            t->post();
        }
        t->setIndexName("ID");
        ASSERT_TRUE(t->findKey({"1020"}));
        const int64_t current = t->recNo();
        DataSource source(t.get());
        int dataSetChanges = 0;
        Subscription counting = source.subscribe([&](DataEvent e, const Field *) {
            dataSetChanges += e == DataEvent::DataSetChange;
        });
        std::string error;
        {
            FileSizeLimit limit{rlim_t(firstTen)};
            try {
                c.act(*t);
                FAIL() << "the refused write was not reported";
            } catch (const DbError &e) {
                error = e.what();
            }
        }
        // The write's own error, as a write outside a batch reports it.
        EXPECT_EQ(error.rfind("Не удалось записать в таблицу " + path + ": ", 0), 0u) << error;
        EXPECT_TRUE(t->writeFailed());
        EXPECT_GE(dataSetChanges, 1);
        std::vector<int> expected;
        for (int id = 1; id <= 30; ++id)
            expected.push_back(id <= 10 ? id + 1000 : id);
        EXPECT_EQ(storedIds(*t), expected);
        // The tag, the value map and the highest value follow the rows; the current row stays.
        EXPECT_EQ(t->recNo(), current);
        EXPECT_EQ(t->fieldByName("ID").asInteger(), 20);
        EXPECT_FALSE(t->findKey({"1015"}));
        EXPECT_TRUE(t->findKey({"15"}));
        EXPECT_TRUE(t->findKey({"1005"}));
        std::vector<uint32_t> recs;
        t->recordsWithValue(t->schema().fieldIndex("ID"), 1025, recs);
        EXPECT_TRUE(recs.empty());
        t->recordsWithValue(t->schema().fieldIndex("ID"), 25, recs);
        EXPECT_EQ(recs, std::vector<uint32_t>{24});
        EXPECT_EQ(t->highestValue(t->schema().fieldIndex("ID")), 1010);
        EXPECT_EQ(t->recordCount(), 30);
        t->endWriteBatch();
        t->close();
        t->open();
        EXPECT_EQ(storedIds(*t), expected);
    }
}
