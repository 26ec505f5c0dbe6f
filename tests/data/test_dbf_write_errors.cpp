// A write the system refuses (here: a file-size limit, as a full disk would) is reported, stops
// all further writing to that table, and leaves every row posted before it readable. A pack
// that cannot finish leaves the old file in place.
#include "helper_tables.h"

#include "data/DbError.h"
#include "FileSizeLimit.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace dv;
using namespace dv::test;

namespace {

void addRow(Table &t, int id)
{
    t.append();
    t.fieldByName("ID").setAsInteger(id);
    t.fieldByName("NAME").setAsString("ROW" + std::to_string(id));
    t.post();
}

TEST(WriteErrors, AFailedWriteStopsTheTableAndKeepsWhatWasPosted)
{
    TempDir dir;
    auto t = makeTable(dir, sampleSchema());
    t->open();
    int posted = 0;
    std::string error;
    {
        FileSizeLimit limit(4096);
        try {
            for (int id = 1; id < 1000; ++id) {
                addRow(*t, id);
                posted = id;
            }
        } catch (const DbError &e) {
            error = e.what();
        }
        EXPECT_NE(error.find("sample.dbf"), std::string::npos) << error;
        EXPECT_EQ(t->state(), TableState::Insert); // the failed row is still in hand
        t->cancel();
        // Everything else that writes is refused now, even with room again.
    }
    ASSERT_GT(posted, 10);
    EXPECT_THROW(addRow(*t, 5000), DbError);
    t->cancel();
    t->first();
    t->edit();
    t->fieldByName("NAME").setAsString("CHANGED");
    EXPECT_THROW(t->post(), DbError);
    t->cancel();
    EXPECT_THROW(t->deleteRecord(), DbError);
    try {
        t->save();
        FAIL() << "save reported success after a failed write";
    } catch (const DbError &e) {
        EXPECT_NE(std::string(e.what()).find("остановлена"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t->recordCount(), posted);
    t->close();

    t->open(); // every returned post is there, nothing more
    EXPECT_EQ(t->recordCount(), posted);
    t->last();
    EXPECT_EQ(t->fieldByName("NAME").asString(), "ROW" + std::to_string(posted));
    addRow(*t, posted + 1); // a fresh open writes again
    t->save();
}

TEST(WriteErrors, APackThatCannotFinishLeavesTheOldFile)
{
    TempDir dir;
    auto t = makeTable(dir, sampleSchema());
    t->open();
    for (int id = 1; id <= 200; ++id)
        addRow(*t, id);
    t->first();
    t->deleteRecord();
    const std::string before = readBytes(dir.file("sample.dbf"));
    {
        FileSizeLimit limit(2048); // the new file cannot be written whole
        EXPECT_THROW(t->pack(), DbError);
    }
    EXPECT_EQ(readBytes(dir.file("sample.dbf")), before);
    size_t files = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "the temporary file was left behind";
    EXPECT_EQ(t->recordCount(), 199);
    addRow(*t, 201); // still the old, writable table
    t->pack();
    EXPECT_EQ(t->recordCount(), 200);
}

} // namespace
