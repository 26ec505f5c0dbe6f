// Appending many whole records at once: the tags, the filter, the highest value and the current
// row come out as if each had been posted, the file reads back the same, and bytes that are not
// a valid record are refused before anything is written.
#include "helper_tables.h"

#include "data/DbError.h"
#include "data/FieldCodec.h"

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
