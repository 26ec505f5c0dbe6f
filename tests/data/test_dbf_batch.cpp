// A write batch (the bulk commands' way of posting every row) leaves exactly the file that
// posting row by row leaves, in code page 1251 and in 866; the operations that need the file
// current write what is pending first; a write the disk refuses at the end of a batch is
// reported and stops the table as any failed write does.
#include "FileSizeLimit.h"
#include "helper_tables.h"

#include "data/DbError.h"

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
