// Appending many whole records at once: the tags, the filter, the highest value and the current
// row come out as if each had been posted, the file reads back the same, and bytes that are not
// a valid record are refused before anything is written.
#include "helper_tables.h"

#include "data/DbError.h"
#include "data/FieldCodec.h"
#include "data/OrderedBatches.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace dv;
using namespace dv::test;

namespace {

/// A record of the open table with the fields given (texts in UTF-8, numbers as text).
std::string record(Table &t, const std::vector<std::pair<std::string, std::string>> &fields)
{
    std::string r(size_t(t.recordLength()), ' ');
    for (const auto &[name, value] : fields) {
        const int f = t.schema().fieldIndex(name);
        const FieldDef &def = t.fieldDef(f);
        char *out = r.data() + t.fieldOffset(f);
        if (def.type == FieldType::Numeric) {
            double v = 0;
            EXPECT_TRUE(codec::parseText(value, v));
            EXPECT_TRUE(codec::formatNumber(v, def.length, def.decimals, out));
        } else {
            const std::string text = ru(value);
            std::memcpy(out, text.data(), std::min(text.size(), size_t(def.length)));
        }
    }
    return r;
}

} // namespace

TEST(AppendRecords, TagsFilterHighestValueAndCurrentRowAsIfPosted)
{
    TempDir dir;
    auto base = makeTable(dir, baseSchema());
    base->open();
    base->append();
    base->fieldByName("ID").setAsInteger(2);
    base->fieldByName("NSPRAV").setAsInteger(5);
    base->fieldByName("LNAME").setAsString(ru("БОРИСОВ"));
    base->post();
    base->setIndexName("NAME");
    ASSERT_EQ(base->highestValue(base->schema().fieldIndex("NSPRAV")), 5);

    const std::string rows = record(*base, {{"ID", "3"}, {"NSPRAV", "7"}, {"LNAME", "АНДРЕЕВ"}})
                             + record(*base, {{"ID", "4"}, {"NSPRAV", "6"}, {"LNAME", "ВАСИЛЬЕВ"}});
    EXPECT_EQ(base->appendRecords(rows.data(), 2), 1);
    EXPECT_EQ(u8(base->fieldByName("LNAME").asString()), "БОРИСОВ");   // the current row stays
    EXPECT_EQ(walk(*base, "LNAME"), (std::vector<std::string>{"АНДРЕЕВ", "БОРИСОВ", "ВАСИЛЬЕВ"}));
    base->setIndexName("NSPRAV");
    EXPECT_EQ(walk(*base, "LNAME"), (std::vector<std::string>{"БОРИСОВ", "ВАСИЛЬЕВ", "АНДРЕЕВ"}));
    EXPECT_EQ(base->highestValue(base->schema().fieldIndex("NSPRAV")), 7);
    base->close();

    Table again(baseSchema());
    again.setDirectory(dir.path());
    again.open();
    again.setIndexName("NAME");
    EXPECT_EQ(walk(again, "LNAME"), (std::vector<std::string>{"АНДРЕЕВ", "БОРИСОВ", "ВАСИЛЬЕВ"}));
}

TEST(AppendRecords, LinesJoinTheirFilterAndBadBytesWriteNothing)
{
    TempDir dir;
    auto lines = makeTable(dir, dohodSchema());
    lines->open();
    lines->setFilter("ID=3");
    lines->setFiltered(true);
    const std::string rows = record(*lines, {{"ID", "3"}, {"KD", "2000"}, {"SD", "10.5"}})
                             + record(*lines, {{"ID", "4"}, {"KD", "2000"}})
                             + record(*lines, {{"ID", "3"}, {"KD", "2010"}});
    lines->appendRecords(rows.data(), 3);
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_EQ(walk(*lines, "KD"), (std::vector<std::string>{"2000", "2010"}));
    lines->setFilter("ID=4");
    EXPECT_EQ(lines->recordCount(), 1);

    const std::string before = readBytes(dir.file("dohod.DBF"));
    std::string bad = record(*lines, {{"ID", "5"}});
    std::memcpy(bad.data() + lines->fieldOffset(lines->schema().fieldIndex("SD")), "12,5", 4);
    EXPECT_THROW(lines->appendRecords(bad.data(), 1), DbError);
    EXPECT_EQ(readBytes(dir.file("dohod.DBF")), before);
    EXPECT_EQ(lines->recordCount(), 1);
}

// Opened without rows (the tool's import): every record is still read and checked, the highest
// values asked for are those a plain open finds (deleted rows left out, on one thread or on
// several), nothing that needs the rows is answered, and rows appended to the file are there
// for the next plain open.
TEST(AppendRecords, TableOpenedWithoutRowsKnowsItsHighestValuesAndAppends)
{
    TempDir dir;
    const int id = baseSchema().fieldIndex("ID"), number = baseSchema().fieldIndex("NSPRAV");
    size_t rows = 0;
    {
        auto base = makeTable(dir, baseSchema());
        base->open();
        // enough rows for the file to be read in more than eight blocks, on threads
        rows = 9 * (size_t(1) << 20) / size_t(base->recordLength()) + 5;
        std::string bytes;
        for (size_t i = 1; i <= rows; ++i)
            bytes += record(*base, {{"ID", std::to_string(i * 3 % 100003)}, {"NSPRAV", std::to_string(i)}});
        base->appendRecords(bytes.data(), rows);
        base->last();
        base->deleteRecord();   // the highest NSPRAV, deleted
        base->close();
    }
    Table plain(baseSchema());
    plain.setDirectory(dir.path());
    plain.open();
    const double highestId = plain.highestValue(id), highestNumber = plain.highestValue(number);
    ASSERT_EQ(highestNumber, double(rows - 1));
    plain.close();

    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        setWalkThreads(threads);
        Table t(baseSchema());
        t.setDirectory(dir.path());
        t.openWithoutRows(false, {"ID", "NSPRAV"});
        EXPECT_EQ(t.highestValue(id), highestId);
        EXPECT_EQ(t.highestValue(number), highestNumber);
        EXPECT_EQ(t.recordCount(), 0);
        EXPECT_EQ(t.storedRecordCount(), 0u);
        EXPECT_THROW(t.highestValue(t.schema().fieldIndex("STATUS")), DbError);
        const std::string one = record(t, {{"ID", "1"}});
        EXPECT_THROW(t.appendRecords(one.data(), 1), DbError);
        EXPECT_THROW(t.pack(), DbError);
        EXPECT_THROW(t.reindex(), DbError);
        if (threads == 4) {
            const std::string added = record(t, {{"ID", "200000"}, {"NSPRAV", "900000"}});
            t.appendToFileAndClose({{added.data(), 1}});
            EXPECT_FALSE(t.isOpen());
        }
    }
    setWalkThreads(0);
    plain.open();
    EXPECT_EQ(plain.highestValue(number), 900000);
    EXPECT_EQ(plain.recordCount(), int(rows));   // one deleted, one added
}

TEST(AppendRecords, TableOpenedWithoutRowsRefusesADamagedRecordAsTheOpenDoes)
{
    TempDir dir;
    auto lines = makeTable(dir, dohodSchema());
    lines->open();
    const std::string rows = record(*lines, {{"ID", "3"}, {"KD", "2000"}}) + record(*lines, {{"ID", "4"}});
    lines->appendRecords(rows.data(), 2);
    const size_t at = size_t(lines->recordLength()) + size_t(lines->fieldOffset(lines->schema().fieldIndex("SD")));
    lines->close();
    std::string bytes = readBytes(dir.file("dohod.DBF"));
    const size_t header = bytes.size() - 1 - rows.size();
    std::memcpy(bytes.data() + header + at, "12,5", 4);
    writeBytes(dir.file("dohod.DBF"), bytes);
    std::string plainError, withoutRowsError;
    try {
        lines->open();
    } catch (const DbError &e) {
        plainError = e.what();
    }
    try {
        lines->openWithoutRows(true, {"ID"});
    } catch (const DbError &e) {
        withoutRowsError = e.what();
    }
    EXPECT_NE(plainError.find("SD"), std::string::npos) << plainError;
    EXPECT_EQ(withoutRowsError, plainError);
    EXPECT_FALSE(lines->isOpen());
}
