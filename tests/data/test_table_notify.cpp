// What data sources hear: moves, field writes, state changes, the UpdateData call before a post,
// nested disabling with one DataSetChange at the outermost enable, switching tables, and
// subscriptions that end when they go.
#include "helper_tables.h"

#include "data/DataSource.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

using Events = std::vector<DataEvent>;

class Notify : public ::testing::Test
{
protected:
    TempDir dir;
    std::unique_ptr<Table> t = makeTable(dir, sampleSchema());
    DataSource source{t.get()};
    Events events;
    std::vector<const Field *> fields;
    Subscription recording;

    void SetUp() override
    {
        t->open();
        for (int id : {1, 2, 3}) {
            t->append();
            t->fieldByName("ID").setAsInteger(id);
            t->post();
        }
        recording = source.subscribe([this](DataEvent e, const Field *f) {
            events.push_back(e);
            fields.push_back(f);
        });
    }
    int count(DataEvent e) const { return int(std::count(events.begin(), events.end(), e)); }
};

TEST_F(Notify, MovesEditsAndPosts)
{
    // Every move first asks the controls for pending text, also when nothing is being edited.
    t->first();
    EXPECT_EQ(events, (Events{DataEvent::UpdateData, DataEvent::RecordChange}));
    events.clear();
    t->first(); // already there: no move
    EXPECT_EQ(events, (Events{DataEvent::UpdateData}));
    events.clear();
    fields.clear();

    t->edit();
    t->fieldByName("NAME").setAsString("A");
    t->post();
    EXPECT_EQ(events, (Events{DataEvent::StateChange, DataEvent::FieldChange, DataEvent::UpdateData,
                              DataEvent::StateChange, DataEvent::DataSetChange}));
    EXPECT_EQ(fields[1], &t->fieldByName("NAME"));

    events.clear();
    t->setFilter("ID=2");
    t->setFiltered(true);
    t->deleteRecord();
    t->setIndexName("ID");
    EXPECT_EQ(count(DataEvent::DataSetChange), 3);
}

TEST_F(Notify, UpdateDataLetsBoundControlsWritePendingText)
{
    const Subscription control = source.subscribe([this](DataEvent e, const Field *) {
        if (e == DataEvent::UpdateData && t->isEditing())
            t->fieldByName("NAME").setAsString("PENDING");
    });
    t->first();
    t->edit();
    t->next(); // posts
    t->first();
    EXPECT_EQ(t->fieldByName("NAME").asString(), "PENDING");
}

// A cell editor holds typed text while its row is not yet being edited: the move asks for it,
// the control puts the row into editing, and the move posts it before it goes.
TEST_F(Notify, PendingTextOfARowInBrowseIsPostedBeforeAMove)
{
    t->first();
    std::string pending = "TYPED";   // typed over row 1
    const Subscription cellEditor = source.subscribe([&](DataEvent e, const Field *) {
        if (e != DataEvent::UpdateData || pending.empty())
            return;
        t->edit();
        t->fieldByName("NAME").setAsString(pending);
        pending.clear();
    });
    t->last();   // the ask takes the text into row 1, posts it and moves on
    EXPECT_EQ(t->state(), TableState::Browse);
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 3);
    t->first();
    EXPECT_EQ(t->fieldByName("NAME").asString(), "TYPED");
    // A refused text stops the move where it stands.
    t->next();
    const Subscription refusing = source.subscribe([](DataEvent e, const Field *) {
        if (e == DataEvent::UpdateData)
            throw DbError("refused");
    });
    EXPECT_THROW(t->next(), DbError);
    EXPECT_EQ(t->fieldByName("ID").asInteger(), 2);
}

TEST_F(Notify, NestedDisablingSendsOneChangeAtTheOutermostEnable)
{
    t->disableControls();
    t->disableControls();
    t->last();
    t->edit();
    t->fieldByName("NAME").setAsString("X");
    t->post();
    t->first();
    t->enableControls();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(t->controlsDisabled());
    t->enableControls();
    EXPECT_EQ(events, (Events{DataEvent::DataSetChange}));
    EXPECT_FALSE(t->controlsDisabled());
    t->enableControls(); // unbalanced: ignored
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Notify, SwitchingTheTableOfASource)
{
    TempDir other;
    auto u = makeTable(other, sampleSchema());
    u->open();
    source.setDataSet(u.get());
    EXPECT_EQ(events, (Events{DataEvent::DataSetChange}));
    events.clear();
    t->last();
    EXPECT_TRUE(events.empty());
    u->append();
    EXPECT_FALSE(events.empty());
    u->cancel();
    u.reset(); // the table goes first: the source lets go of it
    EXPECT_EQ(source.dataSet(), nullptr);
}

TEST_F(Notify, ADroppedSubscriptionIsNotCalled)
{
    t->first();
    events.clear();
    int first = 0, second = 0, dropped = 0, moved = 0;
    // Dropped while being called, the handler itself and the one after it.
    Subscription subFirst, subSecond;
    subFirst = source.subscribe([&](DataEvent, const Field *) {
        ++first;
        subFirst.reset();
        subSecond.reset();
    });
    subSecond = source.subscribe([&](DataEvent, const Field *) { ++second; });
    // Dropped by going out of scope, and by being replaced.
    { const Subscription gone = source.subscribe([&](DataEvent, const Field *) { ++dropped; }); }
    Subscription replaced = source.subscribe([&](DataEvent, const Field *) { ++dropped; });
    replaced = source.subscribe([&](DataEvent, const Field *) { ++moved; });
    // Moved on, it stays subscribed once, in its new owner.
    Subscription carried = std::move(replaced);
    replaced.reset();
    t->last();
    t->first();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(moved, 2 * 2);   // UpdateData and RecordChange at each move
    {
        DataSource shortLived(t.get());
        const Subscription s = shortLived.subscribe([](DataEvent, const Field *) {});
    }
    t->last(); // the destroyed source is no longer called
    EXPECT_EQ(count(DataEvent::RecordChange), 3);
}

} // namespace
