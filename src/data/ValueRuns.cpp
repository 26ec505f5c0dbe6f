#include "data/ValueRuns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dv::detail {

namespace {

constexpr size_t kBlockRuns = 512;                  ///< the size blocks are made at
constexpr size_t kMaxBlockRuns = 2 * kBlockRuns;    ///< a block that grows past this is split

bool before(const ValueRuns::Run &r, double value, uint32_t rec)
{
    return r.value < value || (r.value == value && r.first < rec);
}

} // namespace

void ValueRuns::Builder::add(uint32_t rec, double value)
{
    if (std::isnan(value))
        return;
    if (!m_blocks.empty()) {
        Run &last = m_blocks.back().back();
        if (last.value == value && last.first + last.count == rec) {
            ++last.count;
            return;
        }
        if (value < last.value)
            m_sorted = false;
    }
    // Straight into blocks of the final size: no large buffer that grows as runs come.
    if (m_blocks.empty() || m_blocks.back().size() == kBlockRuns) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlockRuns);
    }
    m_blocks.back().push_back({value, rec, 1});
}

ValueRuns ValueRuns::Builder::finish()
{
    ValueRuns index;
    if (!m_sorted) {
        // Values out of order (lines of certificates interleaved): sorted once, cut again.
        std::vector<Run> runs;
        for (const std::vector<Run> &b : m_blocks)
            runs.insert(runs.end(), b.begin(), b.end());
        m_blocks.clear();
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return before(a, b.value, b.first); });
        for (size_t at = 0; at < runs.size(); at += kBlockRuns)
            m_blocks.emplace_back(runs.begin() + long(at), runs.begin() + long(std::min(runs.size(), at + kBlockRuns)));
    }
    index.m_blocks = std::move(m_blocks);
    m_blocks.clear();
    m_sorted = true;
    return index;
}

void ValueRuns::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

size_t ValueRuns::runCount() const
{
    size_t n = 0;
    for (const std::vector<Run> &b : m_blocks)
        n += b.size();
    return n;
}

ValueRuns::Place ValueRuns::lowerBound(double value, uint32_t rec) const
{
    // The first block whose last run is not before, then the place inside it.
    size_t lo = 0, hi = m_blocks.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (before(m_blocks[mid].back(), value, rec))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == m_blocks.size())
        return {lo, 0};
    const std::vector<Run> &b = m_blocks[lo];
    const auto at = std::partition_point(b.begin(), b.end(), [&](const Run &r) { return before(r, value, rec); });
    return {lo, size_t(at - b.begin())};
}

ValueRuns::Run *ValueRuns::previous(const Place &p)
{
    if (p.block < m_blocks.size() && p.index > 0)
        return &m_blocks[p.block][p.index - 1];
    if (p.block == 0)
        return nullptr;
    return &m_blocks[p.block - 1].back();
}

void ValueRuns::insertAt(Place p, const Run &run)
{
    if (m_blocks.empty()) {
        m_blocks.push_back({run});
        return;
    }
    if (p.block == m_blocks.size())
        p = {m_blocks.size() - 1, m_blocks.back().size()};
    std::vector<Run> &block = m_blocks[p.block];
    block.insert(block.begin() + long(p.index), run);
    if (block.size() > kMaxBlockRuns) {
        std::vector<Run> tail(block.begin() + long(block.size() / 2), block.end());
        block.resize(block.size() / 2);
        block.shrink_to_fit();
        m_blocks.insert(m_blocks.begin() + long(p.block) + 1, std::move(tail));
    }
}

void ValueRuns::eraseAt(Place p)
{
    std::vector<Run> &block = m_blocks[p.block];
    block.erase(block.begin() + long(p.index));
    if (block.empty())
        m_blocks.erase(m_blocks.begin() + long(p.block));
}

void ValueRuns::add(uint32_t rec, double value)
{
    if (std::isnan(value))
        return;
    const Place p = lowerBound(value, rec);
    Run *prev = previous(p);
    Run *next = p.block < m_blocks.size() ? &m_blocks[p.block][p.index] : nullptr;
    if (prev && prev->value != value)
        prev = nullptr;
    if (next && next->value != value)
        next = nullptr;
    if ((prev && rec < prev->first + prev->count) || (next && next->first == rec))
        return;   // held already
    const bool joinsPrev = prev && prev->first + prev->count == rec;
    const bool joinsNext = next && next->first == rec + 1;
    if (joinsPrev && joinsNext) {
        prev->count += 1 + next->count;
        eraseAt(p);
    } else if (joinsPrev) {
        ++prev->count;
    } else if (joinsNext) {
        next->first = rec;
        ++next->count;
    } else {
        insertAt(p, {value, rec, 1});
    }
}

void ValueRuns::remove(uint32_t rec, double value)
{
    if (std::isnan(value) || m_blocks.empty())
        return;
    // The run that would hold rec: the one starting at it, or the last one before it.
    Place p = lowerBound(value, rec);
    if (p.block == m_blocks.size() || m_blocks[p.block][p.index].value != value || m_blocks[p.block][p.index].first != rec) {
        if (p.block < m_blocks.size() && p.index > 0) {
            --p.index;
        } else if (p.block > 0) {
            --p.block;
            p.index = m_blocks[p.block].size() - 1;
        } else {
            return;
        }
    }
    Run &r = m_blocks[p.block][p.index];
    if (r.value != value || rec < r.first || rec - r.first >= r.count)
        return;
    const uint32_t last = r.first + r.count - 1;
    if (r.count == 1) {
        eraseAt(p);
    } else if (rec == r.first) {
        ++r.first;
        --r.count;
    } else if (rec == last) {
        --r.count;
    } else {
        const Run tail{value, rec + 1, last - rec};
        r.count = rec - r.first;
        insertAt({p.block, p.index + 1}, tail);
    }
}

void ValueRuns::appendRecords(double value, std::vector<uint32_t> &out) const
{
    if (std::isnan(value))
        return;
    for (Place p = lowerBound(value, 0); p.block < m_blocks.size();) {
        const Run &r = m_blocks[p.block][p.index];
        if (r.value != value)
            return;
        for (uint32_t i = 0; i < r.count; ++i)
            out.push_back(r.first + i);
        if (++p.index == m_blocks[p.block].size()) {
            ++p.block;
            p.index = 0;
        }
    }
}

double ValueRuns::highest() const
{
    return m_blocks.empty() ? std::numeric_limits<double>::quiet_NaN() : m_blocks.back().back().value;
}

} // namespace dv::detail
