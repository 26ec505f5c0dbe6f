// Random sequences of appends, key edits, deletes, index switches and filters, checked after
// every step against a plain model: the view holds exactly the live rows passing the filter in
// tag order, and a posted row stays current.
#include "helper_tables.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace dv;
using namespace dv::test;

namespace {

struct ModelRow
{
    int64_t rec;
    std::optional<int> id;
    std::string name;
    std::string first;
    bool deleted = false;
};

std::string pad(std::string s, size_t n)
{
    s.resize(n, ' ');
    return s;
}

TEST(RandomOperations, ViewAlwaysMatchesTheModel)
{
    TempDir dir;
    auto t = makeTable(dir, sampleSchema());
    t->open();
    std::vector<ModelRow> model;
    std::mt19937 random(1234);
    const char *names[] = {"ANNA", "BORIS", "BORIS", "VERA", "GLEB", ""};
    int tag = -1;
    int filterId = -1; // -1: no filter

    auto expected = [&] {
        std::vector<const ModelRow *> rows;
        for (const ModelRow &r : model)
            if (!r.deleted && (filterId < 0 || r.id == filterId))
                rows.push_back(&r);
        std::stable_sort(rows.begin(), rows.end(), [&](const ModelRow *a, const ModelRow *b) {
            if (tag == 0 && a->id != b->id)
                return !a->id || (b->id && *a->id < *b->id);
            if (tag == 1) {
                const std::string ka = pad(a->name, 10) + pad(a->first, 6), kb = pad(b->name, 10) + pad(b->first, 6);
                if (ka != kb)
                    return ka < kb;
            }
            return a->rec < b->rec;
        });
        std::vector<int64_t> recs;
        for (const ModelRow *r : rows)
            recs.push_back(r->rec);
        return recs;
    };
    auto setFields = [&](ModelRow &r) {
        if (random() % 5 == 0)
            r.id.reset();
        else
            r.id = int(random() % 8);
        r.name = names[random() % std::size(names)];
        r.first = names[random() % std::size(names)];
        t->fieldByName("ID").setAsString(r.id ? std::to_string(*r.id) : "");
        t->fieldByName("NAME").setAsString(r.name);
        t->fieldByName("FIRST").setAsString(r.first.substr(0, 6));
        r.first = r.first.substr(0, 6);
    };

    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int op = int(random() % 10);
        int64_t mustBeCurrent = -2;
        if (op <= 2) {
            ModelRow r{int64_t(model.size()), {}, {}, {}};
            t->append();
            setFields(r);
            t->post();
            model.push_back(r);
            if (filterId < 0 || r.id == filterId)
                mustBeCurrent = r.rec;
        } else if (op <= 4 && !t->isEmpty()) {
            t->setPosition(int(random() % t->recordCount()));
            ModelRow &r = model[size_t(t->recNo())];
            t->edit();
            setFields(r);
            t->post();
            if (filterId < 0 || r.id == filterId)
                mustBeCurrent = r.rec;
        } else if (op == 5 && !t->isEmpty()) {
            t->setPosition(int(random() % t->recordCount()));
            model[size_t(t->recNo())].deleted = true;
            t->deleteRecord();
        } else if (op == 6) {
            tag = int(random() % 3) - 1;
            const int64_t before = t->recNo();
            t->setIndexName(tag < 0 ? "" : sampleSchema().tags[size_t(tag)].name);
            mustBeCurrent = before;
        } else if (op == 7) {
            if (random() % 2) {
                filterId = int(random() % 8);
                t->setFilter("ID=" + std::to_string(filterId));
                t->setFiltered(true);
            } else {
                filterId = -1;
                t->setFiltered(false);
            }
        } else if (op == 8 && step % 50 == 0) {
            t->pack();
            std::vector<ModelRow> kept;
            for (ModelRow &r : model)
                if (!r.deleted) {
                    r.rec = int64_t(kept.size());
                    kept.push_back(r);
                }
            model = kept;
        }
        const int64_t current = t->recNo();
        if (mustBeCurrent >= 0) {
            EXPECT_EQ(current, mustBeCurrent);
        }
        const std::vector<int64_t> want = expected();
        std::vector<int64_t> got;
        for (int p = 0; p < t->recordCount(); ++p) {
            t->setPosition(p);
            got.push_back(t->recNo());
        }
        ASSERT_EQ(got, want);
        if (!want.empty())
            t->setPosition(int(random() % want.size()));
    }
}

} // namespace
