// The cursor over the view: walks under each tag, nearest and exact search, filters, deleting,
// packing, bookmarks, and the posting of a pending edit before every move.
#include "helper_tables.h"

#include "data/DbError.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

using Names = std::vector<std::string>;

class Cursor : public ::testing::Test
{
protected:
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, sampleSchema());

    void SetUp() override
    {
        t->open();
        add("30", "ИВАНОВ", "ПЕТР");
        add("10", "АБРАМОВ", "ИВАН");
        add("20", "ЁЖИКОВ", "ОЛЕГ");
        add("50", "ЕГОРОВ", "ЮРИЙ");
        add("40", "ЖУКОВ", "ЛЕВ");
        add("60", "ИВАНОВ", "АННА");
        add("", "ЯКОВЛЕВ", "ЯН");
    }
    void add(const char *id, const char *name, const char *first)
    {
        t->append();
        t->fieldByName("ID").setAsString(id);
        t->fieldByName("NAME").setAsString(ru(name));
        t->fieldByName("FIRST").setAsString(ru(first));
        t->post();
    }
    std::string name() { return u8(t->fieldByName("NAME").asString()); }
    std::string full() { return name() + " " + u8(t->fieldByName("FIRST").asString()); }
    Names fullWalk()
    {
        Names r;
        for (t->first(); !t->eof(); t->next())
            r.push_back(full());
        return r;
    }
};

TEST_F(Cursor, WalksInTagOrderOrStoredOrder)
{
    EXPECT_EQ(walk(*t, "ID"), (Names{"30", "10", "20", "50", "40", "60", ""}));
    t->setIndexName("id");
    EXPECT_EQ(t->indexName(), "ID");
    EXPECT_EQ(walk(*t, "ID"), (Names{"", "10", "20", "30", "40", "50", "60"}));
    t->last();
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 60);
    t->setIndexName("NAME");
    EXPECT_EQ(fullWalk(), (Names{"АБРАМОВ ИВАН", "ЕГОРОВ ЮРИЙ", "ЁЖИКОВ ОЛЕГ", "ЖУКОВ ЛЕВ", "ИВАНОВ АННА",
                                 "ИВАНОВ ПЕТР", "ЯКОВЛЕВ ЯН"}));
    EXPECT_THROW(t->setIndexName("NOSUCH"), DbError);
    EXPECT_EQ(t->indexName(), "NAME");
}

TEST_F(Cursor, EofAndBofStayOnTheEdgeRows)
{
    t->setIndexName("ID");
    t->last();
    t->next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 60);
    t->first();
    EXPECT_TRUE(t->bof());
    t->next();
    EXPECT_FALSE(t->bof());
    t->prior();
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->fieldByName("ID").isNull());
}

TEST_F(Cursor, SwitchingTheIndexKeepsTheCurrentRow)
{
    t->setIndexName("NAME");
    ASSERT_TRUE(t->findKey({ru("ЖУКОВ")}));
    t->setIndexName("ID");
    EXPECT_EQ(full(), "ЖУКОВ ЛЕВ");
    EXPECT_EQ(t->position(), 4);
    t->setIndexName("");
    EXPECT_EQ(full(), "ЖУКОВ ЛЕВ");
    EXPECT_EQ(t->position(), 4);
}

TEST_F(Cursor, NearestSearch)
{
    t->setIndexName("NAME");
    struct Case { std::vector<std::string> key; const char *expected; };
    const Case cases[] = {
        {{"ИВ"}, "ИВАНОВ АННА"},
        {{"ИВАНОВ", "Б"}, "ИВАНОВ ПЕТР"},
        {{"ИГ"}, "ЯКОВЛЕВ ЯН"},            // no such surname: the next one
        {{"Ё"}, "ЁЖИКОВ ОЛЕГ"},             // Ё sorts right after Е
        {{"ЕЖ"}, "ЁЖИКОВ ОЛЕГ"},
        {{"ЯЯ"}, "ЯКОВЛЕВ ЯН"},             // past the end: the last row
        {{""}, "АБРАМОВ ИВАН"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> key;
        for (const auto &k : c.key)
            key.push_back(ru(k));
        t->last();
        t->findNearest(key);
        EXPECT_EQ(full(), c.expected) << c.key[0];
    }
    t->setIndexName("ID");
    t->findNearest({"35"});
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 40);
    EXPECT_THROW(t->findNearest({"abc"}), DbError);
    t->setIndexName("");
    EXPECT_THROW(t->findNearest({"1"}), DbError);
}

TEST_F(Cursor, ExactSearchMovesOnlyWhenFound)
{
    t->setIndexName("NAME");
    EXPECT_TRUE(t->findKey({ru("ИВАНОВ")}));
    EXPECT_EQ(full(), "ИВАНОВ АННА");
    EXPECT_TRUE(t->findKey({ru("ИВАНОВ"), ru("ПЕТР")}));
    EXPECT_EQ(full(), "ИВАНОВ ПЕТР");
    EXPECT_FALSE(t->findKey({ru("ИВАН")}));
    EXPECT_FALSE(t->findKey({ru("ИВАНОВ"), ru("П")}));
    EXPECT_FALSE(t->findKey({ru("ИВАНОВИЧЕВСКИЙ")})); // longer than the field
    EXPECT_EQ(full(), "ИВАНОВ ПЕТР");
    t->setIndexName("ID");
    EXPECT_TRUE(t->findKey({"40"}));
    EXPECT_EQ(full(), "ЖУКОВ ЛЕВ");
    EXPECT_FALSE(t->findKey({"41"}));
    EXPECT_EQ(full(), "ЖУКОВ ЛЕВ");
}

TEST_F(Cursor, FiltersByNumberAndText)
{
    t->setIndexName("NAME");
    t->setFilter(ru("NAME='ИВАНОВ'"));
    EXPECT_EQ(t->recordCount(), 7); // not on yet
    t->setFiltered(true);
    EXPECT_EQ(fullWalk(), (Names{"ИВАНОВ АННА", "ИВАНОВ ПЕТР"}));
    t->setFilter("ID=20");
    EXPECT_EQ(fullWalk(), (Names{"ЁЖИКОВ ОЛЕГ"}));
    t->setFilter("ID = 99");
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->position(), -1);
    EXPECT_EQ(t->currentRecord(), nullptr);
    EXPECT_THROW(t->edit(), DbError);
    EXPECT_THROW(t->deleteRecord(), DbError);

    for (const char *bad : {"ID", "ID=", "ID=abc", "NOSUCH=1", "NAME='open", "NAME='x' junk", "=5"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(t->setFilter(bad), DbError);
        EXPECT_EQ(t->filter(), "ID = 99");
    }
    t->setFilter("");
    EXPECT_EQ(t->recordCount(), 7);
    t->setFilter("ID=10");
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 7);
}

TEST_F(Cursor, IdFilterFollowsPostsAppendsAndDeletes)
{
    t->setFilter("ID=20");
    t->setFiltered(true);
    ASSERT_EQ(t->recordCount(), 1);
    t->edit();
    t->fieldByName("ID").setAsInteger(99);
    t->post();                      // no longer passes: the view is empty
    EXPECT_TRUE(t->isEmpty());
    t->setFilter("ID=99");
    EXPECT_EQ(fullWalk(), (Names{"ЁЖИКОВ ОЛЕГ"}));

    add("99", "БОРИСОВ", "ИГОРЬ");   // passes: stays current
    EXPECT_EQ(full(), "БОРИСОВ ИГОРЬ");
    EXPECT_EQ(t->recordCount(), 2);
    add("98", "ВАСИН", "ИЛЬЯ");      // does not pass: the nearest row is current
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(full(), "БОРИСОВ ИГОРЬ");

    t->first();
    t->deleteRecord();
    EXPECT_EQ(fullWalk(), (Names{"БОРИСОВ ИГОРЬ"}));
    t->setFilter("ID=98");
    EXPECT_EQ(fullWalk(), (Names{"ВАСИН ИЛЬЯ"}));
    t->setFilter("ID=20");
    EXPECT_TRUE(t->isEmpty());
}

TEST_F(Cursor, DeleteMakesTheFollowingRowCurrent)
{
    t->setIndexName("ID");
    ASSERT_TRUE(t->findKey({"30"}));
    t->deleteRecord();
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 40);
    t->last();
    t->deleteRecord();              // the last row: the previous one
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 50);
    EXPECT_EQ(walk(*t, "ID"), (Names{"", "10", "20", "40", "50"}));

    t->setFilter(ru("NAME='ИВАНОВ'"));
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 0); // both Ивановы are gone
    t->setFiltered(false);
    for (t->first(); !t->eof();)
        t->deleteRecord();
    EXPECT_TRUE(t->isEmpty());
    t->close();
    t->open();
    EXPECT_TRUE(t->isEmpty());
}

TEST_F(Cursor, PackRemovesDeletedRowsForGood)
{
    const auto sizeBefore = readBytes(dir.file("sample.dbf")).size();
    t->setIndexName("ID");
    ASSERT_TRUE(t->findKey({"20"}));
    t->deleteRecord();
    ASSERT_TRUE(t->findKey({"50"}));
    t->deleteRecord();
    t->pack();
    EXPECT_EQ(t->position(), 0);
    EXPECT_EQ(walk(*t, "ID"), (Names{"", "10", "30", "40", "60"}));
    const std::string bytes = readBytes(dir.file("sample.dbf"));
    EXPECT_EQ(bytes.size(), sizeBefore - 2 * 49); // two records of 49 bytes
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(uint8_t(bytes[4]), 5);
    add("70", "ПОСЛЕ", "СЖАТИЯ");   // still writable and locked after the rename
    t->close();
    t->open();
    t->setIndexName("ID");
    EXPECT_EQ(walk(*t, "ID"), (Names{"", "10", "30", "40", "60", "70"}));
    Table other(sampleSchema());
    other.setDirectory(dir.path());
    EXPECT_THROW(other.open(), DbError);
}

TEST_F(Cursor, BookmarksReturnToVisibleRowsOnly)
{
    t->setIndexName("ID");
    ASSERT_TRUE(t->findKey({"40"}));
    Bookmark b = t->getBookmark();
    ASSERT_TRUE(b.isValid());
    t->first();
    EXPECT_TRUE(t->gotoBookmark(b));
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 40);

    t->setFilter("ID=10");
    t->setFiltered(true);
    EXPECT_FALSE(t->gotoBookmark(b));
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 10);
    t->setFiltered(false);
    ASSERT_TRUE(t->gotoBookmark(b));
    t->deleteRecord();
    EXPECT_FALSE(t->gotoBookmark(b));
    t->freeBookmark(b);
    EXPECT_FALSE(b.isValid());
    EXPECT_FALSE(t->gotoBookmark(b));
}

TEST_F(Cursor, EveryMovePostsThePendingEdit)
{
    t->setIndexName("ID");
    using Move = void (*)(Table &);
    const std::pair<const char *, Move> moves[] = {
        {"next", [](Table &x) { x.next(); }},
        {"prior", [](Table &x) { x.prior(); }},
        {"first", [](Table &x) { x.first(); }},
        {"last", [](Table &x) { x.last(); }},
        {"setPosition", [](Table &x) { x.setPosition(0); }},
        {"setIndexName", [](Table &x) { x.setIndexName("NAME"); }},
        {"setFilter", [](Table &x) { x.setFilter("ID=1"); }},
        {"findNearest", [](Table &x) { x.findNearest({"1"}); }},
        {"findKey", [](Table &x) { x.findKey({"1"}); }},
        {"append", [](Table &x) { x.append(); x.cancel(); }},
    };
    int n = 0;
    for (const auto &[what, move] : moves) {
        SCOPED_TRACE(what);
        t->setIndexName("ID");
        ASSERT_TRUE(t->findKey({"40"}));
        t->edit();
        const std::string mark = "M" + std::to_string(n++);
        t->fieldByName("FIRST").setAsString(mark);
        move(*t);
        EXPECT_EQ(t->state(), TableState::Browse);
        EXPECT_NE(readBytes(dir.file("sample.dbf")).find(mark), std::string::npos);
    }
}

TEST_F(Cursor, ChangingAKeyReSortsTheRowWhichStaysCurrent)
{
    t->setIndexName("NAME");
    ASSERT_TRUE(t->findKey({ru("АБРАМОВ")}));
    t->edit();
    t->fieldByName("NAME").setAsString(ru("ЮДИН"));
    t->post();
    EXPECT_EQ(full(), "ЮДИН ИВАН");
    EXPECT_EQ(t->position(), 5);
    t->next();
    EXPECT_EQ(full(), "ЯКОВЛЕВ ЯН");
}

TEST_F(Cursor, CancelDiscardsAndAppendIsCurrentUntilPost)
{
    t->setIndexName("ID");
    ASSERT_TRUE(t->findKey({"30"}));
    t->edit();
    t->fieldByName("NAME").setAsString("X");
    t->cancel();
    EXPECT_EQ(name(), "ИВАНОВ");
    t->append();
    EXPECT_EQ(t->state(), TableState::Insert);
    EXPECT_TRUE(t->fieldByName("ID").isNull());
    EXPECT_EQ(t->recNo(), -1);
    t->fieldByName("ID").setAsInteger(35);
    t->cancel();
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 30);
    EXPECT_EQ(t->recordCount(), 7);
    t->append();
    t->fieldByName("ID").setAsInteger(35);
    t->post();
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 35);
    t->next();
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 40);
    t->append();
    t->deleteRecord(); // deleting the row being appended discards it
    EXPECT_EQ(t->recordCount(), 8);
    EXPECT_EQ(t->state(), TableState::Browse);
}

} // namespace
