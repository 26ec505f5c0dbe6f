// Numbers read by record (Table::numberAt), from a key column or from the record's bytes: what
// they read must follow every post, append and delete, whichever rows were read before, on a
// table large enough that a key column grows past what the open made room for.
#include "helper_tables.h"

#include "data/FieldCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace dv;
using namespace dv::test;

namespace {

/// The value the stored text of AMOUNT stands for (0 for a null), read without the kept numbers.
double storedAmount(Table &t, uint32_t record)
{
    const std::string text = t.textAt(record, t.schema().fieldIndex("AMOUNT"));
    double v = 0;
    if (!text.empty())
        EXPECT_TRUE(codec::parseText(text, v)) << text;
    return v;
}

} // namespace

TEST(NumberCache, ReadsFollowEveryChangeWhateverWasReadBefore)
{
    TempDir dir;
    auto t = makeTable(dir, sampleSchema());
    t->open();
    const int amount = t->schema().fieldIndex("AMOUNT");
    const int id = t->schema().fieldIndex("ID");
    constexpr int kRows = 10000;   // pages of 4096 records: three of them
    {
        WriteBatch batch(*t);
        for (int i = 0; i < kRows; ++i) {
            t->append();
            t->fieldByName("ID").setAsInteger(i + 1);
            if (i % 7 != 0)   // every seventh a null
                t->fieldByName("AMOUNT").setAsFloat(i * 0.25);
            t->post();
        }
        batch.end();
    }
    t->close();
    t->open();

    // Only the last page read before the changes: the others are decoded after them.
    for (uint32_t r = 9000; r < 9010; ++r)
        EXPECT_EQ(t->numberAt(r, amount), storedAmount(*t, r)) << r;

    // Changes in a page read (the last), pages not read (the first two), a null made a number and
    // a number made a null, then rows appended past the room the open made (a quarter more).
    const auto change = [&t](int record, const char *value) {
        t->setPosition(record);   // the stored order: position = record number
        t->edit();
        if (*value)
            t->fieldByName("AMOUNT").setAsString(value);
        else
            t->fieldByName("AMOUNT").clear();
        t->post();
    };
    change(9001, "777.5");
    change(9002, "");
    change(7, "12.25");   // was a null
    change(4100, "0");
    for (int i = 0; i < 4000; ++i) {
        t->append();
        t->fieldByName("ID").setAsInteger(kRows + i + 1);
        t->fieldByName("AMOUNT").setAsFloat(i + 0.5);
        t->post();
    }
    const uint32_t total = uint32_t(t->recordCount());
    ASSERT_EQ(total, uint32_t(kRows + 4000));
    for (uint32_t r = 0; r < total; ++r) {
        ASSERT_EQ(t->numberAt(r, amount), storedAmount(*t, r)) << r;
        ASSERT_EQ(t->numberAt(r, id), double(r + 1)) << r;
    }
    EXPECT_EQ(t->numberAt(9001, amount), 777.5);
    EXPECT_EQ(t->numberAt(9002, amount), 0);
    EXPECT_EQ(t->numberAt(7, amount), 12.25);

    // Posts after every page was read, and the highest ID through the appended rows.
    change(3, "1.5");
    change(int(total) - 1, "2.75");
    EXPECT_EQ(t->numberAt(3, amount), 1.5);
    EXPECT_EQ(t->numberAt(total - 1, amount), 2.75);
    EXPECT_EQ(t->highestValue(id), double(total));
    t->setPosition(int(total) - 1);
    t->deleteRecord();
    EXPECT_EQ(t->highestValue(id), double(total - 1));
}
