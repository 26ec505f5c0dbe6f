// The index of records by a numeric value that the filter FIELD=number and the lines of a
// certificate are answered from: checked against a plain model through long random sequences of
// additions and removals, on data shaped as the line tables are (runs of one value) and as they
// become after edits (runs split, values interleaved, blocks split and emptied).
#include "data/ValueRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>

using dv::detail::ValueRuns;

namespace {

using Model = std::map<double, std::set<uint32_t>>;

void expectSame(const ValueRuns &index, const Model &model, const std::vector<double> &values, const char *when)
{
    for (double v : values) {
        std::vector<uint32_t> got;
        index.appendRecords(v, got);
        std::vector<uint32_t> want;
        if (auto it = model.find(v); it != model.end())
            want.assign(it->second.begin(), it->second.end());
        ASSERT_EQ(got, want) << when << ", value " << v;
    }
    if (model.empty())
        EXPECT_TRUE(std::isnan(index.highest())) << when;
    else
        EXPECT_EQ(index.highest(), model.rbegin()->first) << when;
}

ValueRuns build(const std::vector<std::pair<uint32_t, double>> &rows, Model &model)
{
    ValueRuns::Builder builder;
    for (const auto &[rec, value] : rows) {
        builder.add(rec, value);
        if (!std::isnan(value))
            model[value].insert(rec);
    }
    return builder.finish();
}

} // namespace

TEST(ValueRuns, RandomAdditionsAndRemovalsMatchTheModel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Shape
    {
        const char *name;
        int values;        ///< distinct values to draw from
        int linesPerValue; ///< records of one value stored together at the start
        bool interleaved;  ///< the starting records of different values alternate
    };
    const Shape shapes[] = {
        {"lines of certificates", 3000, 8, false},
        {"interleaved lines", 400, 5, true},
        {"few values, long runs", 3, 900, false},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        std::mt19937 random(77);
        std::vector<double> values;
        for (int i = 0; i < shape.values; ++i)
            values.push_back(i % 7 == 3 ? i + 0.25 : double(i));
        std::vector<std::pair<uint32_t, double>> rows;
        uint32_t rec = 0;
        if (shape.interleaved) {
            for (int l = 0; l < shape.linesPerValue; ++l)
                for (double v : values)
                    rows.push_back({rec++, v});
        } else {
            for (double v : values)
                for (int l = 0; l < shape.linesPerValue; ++l)
                    rows.push_back({rec++, rec % 97 == 0 ? nan : v});
        }
        Model model;
        ValueRuns index = build(rows, model);
        std::vector<double> probe = values;
        probe.push_back(-1);
        probe.push_back(1e9);
        expectSame(index, model, probe, "after the build");

        // Each record holds at most one value, as a field of a stored row does.
        std::map<uint32_t, double> held;
        for (const auto &[r, v] : rows)
            if (!std::isnan(v))
                held[r] = v;
        const uint32_t records = rec + 200;
        for (int step = 0; step < 20000; ++step) {
            const uint32_t r = random() % records;
            const auto it = held.find(r);
            if (it != held.end() && random() % 2 == 0) {
                index.remove(r, it->second);
                model[it->second].erase(r);
                if (model[it->second].empty())
                    model.erase(it->second);
                held.erase(it);
            } else if (it == held.end()) {
                const double v = random() % 10 == 0 ? 1e6 + step : values[random() % values.size()];
                index.add(r, v);
                model[v].insert(r);
                held[r] = v;
                probe.push_back(v);
            } else {
                // Asked again for what it holds, or to drop a record under another value: no change.
                index.add(r, it->second);
                index.remove(r, it->second + 0.5);
            }
            if (step % 2000 == 0)
                expectSame(index, model, probe, "during the changes");
        }
        expectSame(index, model, probe, "after the changes");
        // Emptied record by record: every block goes, and with them the highest value.
        for (const auto &[r, v] : held)
            index.remove(r, v);
        expectSame(index, {}, probe, "emptied");
        EXPECT_TRUE(index.empty());
    }
}

TEST(ValueRuns, NullsAreNotKeptAndZeroHasOneSign)
{
    ValueRuns::Builder builder;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    builder.add(0, 0.0);
    builder.add(1, nan);
    builder.add(2, -0.0);
    builder.add(3, 0.0);
    ValueRuns index = builder.finish();
    std::vector<uint32_t> got;
    index.appendRecords(-0.0, got);
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 2, 3}));
    got.clear();
    index.appendRecords(nan, got);
    EXPECT_TRUE(got.empty());
    index.add(1, nan);
    index.remove(2, nan);
    got.clear();
    index.appendRecords(0.0, got);
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 2, 3}));
    EXPECT_EQ(index.runCount(), 2u);
}
