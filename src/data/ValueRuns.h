#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dv::detail {

/// Record numbers by the value of one numeric field, for the filter FIELD=number and the lines
/// of a certificate: the live records of each value in ascending order.
///
/// Records of one value usually lie together (the lines of a certificate are appended one after
/// another), so they are kept as runs of consecutive records, sixteen bytes a run, sorted by value
/// and then by first record, in blocks of a few hundred runs: a look-up, an addition and a removal
/// cost O(log n) comparisons and a move inside one block, and the highest value is the last run's.
/// Null (NaN) values are not kept.
class ValueRuns
{
public:
    /// A run of the records first .. first + count - 1, all holding value.
    struct Run
    {
        double value;
        uint32_t first;
        uint32_t count;
    };

    /// Builds the index from (record, value) pairs given in ascending record order, nulls left out.
    class Builder
    {
    public:
        void add(uint32_t rec, double value);
        /// The index; the builder is left empty.
        ValueRuns finish();

    private:
        std::vector<std::vector<Run>> m_blocks;   ///< filled one after another, as ValueRuns keeps them
        bool m_sorted = true;                     ///< the runs came in ascending order of value
    };

    bool empty() const { return m_blocks.empty(); }
    void clear();

    /// Adds a record that the index does not hold (a null value is ignored).
    void add(uint32_t rec, double value);
    /// Removes a record held with value (nothing when it is not held, or the value is null).
    void remove(uint32_t rec, double value);
    /// The records holding value, ascending, appended to out.
    void appendRecords(double value, std::vector<uint32_t> &out) const;
    /// f(run) for every run, in order of value and first record.
    template <class F>
    void forEachRun(F &&f) const
    {
        for (const std::vector<Run> &block : m_blocks)
            for (const Run &run : block)
                f(run);
    }
    /// The highest value held; NaN when none is.
    double highest() const;
    /// Runs held (for the memory they take: sixteen bytes each).
    size_t runCount() const;

private:
    std::vector<std::vector<Run>> m_blocks;   ///< never an empty block; all runs in order

    /// The place of the first run not before (value, rec): its block and index in it; the block
    /// is m_blocks.size() when every run is before.
    struct Place
    {
        size_t block;
        size_t index;
    };
    Place lowerBound(double value, uint32_t rec) const;
    /// The run just before a place, nullptr at the very start.
    Run *previous(const Place &p);
    void insertAt(Place p, const Run &run);
    void eraseAt(Place p);
};

} // namespace dv::detail
