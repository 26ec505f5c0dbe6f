#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dv::detail {

/// Record numbers in a chosen order, reached by position: the rows of an index tag or of a
/// table's view. They live in blocks of a few hundred with a Fenwick tree over the block sizes,
/// so that reading, inserting and erasing at a position cost O(log n), a walk in order O(1) per
/// step, and an ordered search O(log n) comparisons.
class RowSequence
{
public:
    RowSequence() = default;
    explicit RowSequence(const std::vector<uint32_t> &rows) { assign(rows); }

    void assign(const std::vector<uint32_t> &rows);
    void clear();
    std::vector<uint32_t> toVector() const;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint32_t operator[](size_t pos) const
    {
        if (pos - m_cacheStart >= m_cacheLength)
            locate(pos);
        return m_blocks[m_cacheBlock][pos - m_cacheStart];
    }

    void insert(size_t pos, uint32_t rec);
    void erase(size_t pos);

    /// The first position whose record is not before the sought place: before(rec) must be true
    /// for a leading run of the sequence and false for the rest (as std::partition_point).
    template <class Before>
    size_t partitionPoint(Before before) const
    {
        // The first block whose last record is not before, then the place inside it.
        size_t lo = 0, hi = m_blocks.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(m_blocks[mid].back()))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == m_blocks.size())
            return m_size;
        const std::vector<uint32_t> &b = m_blocks[lo];
        size_t l = 0, h = b.size();
        while (l < h) {
            const size_t mid = (l + h) / 2;
            if (before(b[mid]))
                l = mid + 1;
            else
                h = mid;
        }
        return prefix(lo) + l;
    }

    /// Calls f(rec) for every record in order.
    template <class F>
    void forEach(F f) const
    {
        for (const std::vector<uint32_t> &b : m_blocks)
            for (uint32_t rec : b)
                f(rec);
    }

private:
    std::vector<std::vector<uint32_t>> m_blocks;   ///< never an empty block
    std::vector<size_t> m_tree;                     ///< Fenwick tree of block sizes, 1-based
    size_t m_size = 0;
    // The block last reached by position, so that a walk in order does not search.
    mutable size_t m_cacheBlock = 0;
    mutable size_t m_cacheStart = 0;
    mutable size_t m_cacheLength = 0;

    /// Records before block b.
    size_t prefix(size_t b) const;
    void addToBlock(size_t b, long delta);
    void rebuildTree();
    void forgetCache() const { m_cacheLength = 0; }
    /// Finds the block of pos (< size) and remembers it.
    void locate(size_t pos) const;
};

} // namespace dv::detail
