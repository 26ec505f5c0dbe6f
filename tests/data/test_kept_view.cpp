// The view a command keeps: however the command ends, every table is back in Browse with its
// filter, order and row as before, and its controls hear one DataSetChange at the end.
#include "helper_tables.h"

#include "data/DataSource.h"
#include "data/DbError.h"
#include "data/KeptView.h"
#include "FileSizeLimit.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

using Events = std::vector<DataEvent>;

/// A table over rows ID 1..6, NAME F..A, SMALL 1 for the odd IDs; shown in NAME order with the
/// filter "SMALL=1" on, on the row of ID 3. A source records what its controls hear.
struct Shown
{
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, sampleSchema());
    DataSource source{t.get()};
    Events events;
    Subscription heard;

    Shown()
    {
        t->open();
        for (int id = 1; id <= 6; ++id) {
            t->append();
            t->fieldByName("ID").setAsInteger(id);
            t->fieldByName("NAME").setAsString(std::string(1, char('G' - id)));
            t->fieldByName("SMALL").setAsInteger(id % 2);
            t->post();
        }
        t->setIndexName("NAME");
        t->setFilter("SMALL=1");
        t->setFiltered(true);
        goToId(3);
        heard = source.subscribe([this](DataEvent e, const Field *) { events.push_back(e); });
    }
    void goToId(int id)
    {
        for (t->first(); !t->eof(); t->next())
            if (t->fieldByName("ID").asInteger() == id)
                return;
        FAIL() << "no row " << id;
    }
    /// What a command does to the view before it fails or ends.
    void changeView()
    {
        t->setFiltered(false);
        t->setFilter("SMALL=0");
        t->setFiltered(true);
        t->setIndexName("");
        t->last();
    }
    /// A new row whose write fails, as on a full disk: the table is left inserting.
    void failedAppend()
    {
        FileSizeLimit full(std::filesystem::file_size(t->filePath()));
        t->append();
        t->fieldByName("ID").setAsInteger(7);
        t->post();
    }
    void expectAsBefore()
    {
        EXPECT_EQ(t->state(), TableState::Browse);
        EXPECT_EQ(t->indexName(), "NAME");
        EXPECT_EQ(t->filter(), "SMALL=1");
        EXPECT_TRUE(t->filtered());
        EXPECT_EQ(t->recordCount(), 3);
        EXPECT_EQ(t->fieldByName("ID").asInteger(), 3);
        EXPECT_FALSE(t->controlsDisabled());
    }
};

TEST(KeptView, EveryWayOutPutsTheViewBackAndTellsOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(Shown &, KeptView &)> command;
        bool throws;
    };
    const Case cases[] = {
        {"restored", [](Shown &s, KeptView &kept) { s.changeView(); kept.restore(); }, false},
        {"left to the destructor", [](Shown &s, KeptView &) { s.changeView(); }, false},
        {"an error", [](Shown &s, KeptView &) { s.changeView(); throw std::runtime_error("failed"); }, true},
        {"a write that fails, the new row in hand",
         [](Shown &s, KeptView &) { s.changeView(); s.failedAppend(); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        bool thrown = false;
        try {
            KeptView kept(*s.t);
            c.command(s, kept);
        } catch (const std::exception &) {
            thrown = true;
        }
        EXPECT_EQ(thrown, c.throws);
        s.expectAsBefore();
        EXPECT_EQ(s.events, (Events{DataEvent::DataSetChange}));
    }
}

TEST(KeptView, AnEditOpenWhenKeptIsPostedNotDropped)
{
    Shown s;
    s.t->edit();
    s.t->fieldByName("NAME").setAsString("Z");
    try {
        KeptView kept(*s.t);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(s.t->state(), TableState::Browse);
    EXPECT_EQ(s.t->fieldByName("NAME").asString(), "Z");
}

TEST(KeptView, KeepsOnlyWhatIsAskedAndResumesInOrder)
{
    Shown a, b;
    std::vector<std::string> resumed;
    a.heard = a.source.subscribe([&](DataEvent, const Field *) { resumed.push_back("a"); });
    b.heard = b.source.subscribe([&](DataEvent, const Field *) { resumed.push_back("b"); });
    {
        KeptView kept({{a.t.get(), KeptView::Row}, {b.t.get(), KeptView::Quiet}});
        int steps = 0;
        kept.beforeResuming([&] {
            ++steps;
            EXPECT_TRUE(a.t->controlsDisabled());
            EXPECT_TRUE(b.t->controlsDisabled());
        });
        a.t->setIndexName("");
        a.t->first();
        b.t->first();
        kept.restore();
        kept.restore();   // once only
        EXPECT_EQ(steps, 1);
    }
    EXPECT_EQ(resumed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.t->indexName(), "");   // the order is not kept, the row is
    EXPECT_EQ(a.t->fieldByName("ID").asInteger(), 3);
    EXPECT_EQ(b.t->fieldByName("ID").asInteger(), 5);   // first in NAME order: nothing kept
}

// A command that asked to keep less (it leaves the table on its first row, say) and fails gets
// everything back all the same.
TEST(KeptView, AFailedCommandGetsEverythingBackWhateverItAskedToKeep)
{
    for (const unsigned keep : {unsigned(KeptView::Quiet), unsigned(KeptView::Row), unsigned(KeptView::Order)}) {
        SCOPED_TRACE(keep);
        Shown s;
        try {
            KeptView kept(*s.t, keep);
            s.changeView();
            s.failedAppend();
        } catch (const DbError &) {
        }
        s.expectAsBefore();
        Shown caught;
        {
            KeptView kept(*caught.t, keep);
            caught.changeView();
            try {
                caught.failedAppend();
            } catch (const DbError &) {
                kept.restoreFailed();
            }
        }
        caught.expectAsBefore();
    }
}

TEST(KeptView, AStepThatFailsStopsNeitherTheOtherTablesNorTheResuming)
{
    Shown a, b;
    KeptView kept({{a.t.get()}, {b.t.get()}});
    a.changeView();
    b.changeView();
    a.t->close();   // the row cannot be gone back to; the filter and order still can
    kept.beforeResuming([] { throw std::runtime_error("step failed"); });
    EXPECT_THROW(kept.restore(), std::runtime_error);
    EXPECT_EQ(a.t->indexName(), "NAME");
    EXPECT_EQ(a.t->filter(), "SMALL=1");
    EXPECT_FALSE(a.t->controlsDisabled());
    b.expectAsBefore();
}

TEST(KeptView, AReaderThatChangedNothingResumesSilently)
{
    Shown unchanged, moved;
    {
        KeptView kept({{unchanged.t.get()}, {moved.t.get()}});
        kept.resumeUnchangedQuietly();
        unchanged.t->last();
        moved.t->setIndexName("ID");
    }
    EXPECT_TRUE(unchanged.events.empty());
    EXPECT_EQ(moved.events, (Events{DataEvent::DataSetChange}));
    unchanged.expectAsBefore();
    moved.expectAsBefore();
}

} // namespace
