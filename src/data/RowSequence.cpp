#include "data/RowSequence.h"

#include <algorithm>

namespace dv::detail {

namespace {
constexpr size_t kBlockRows = 512;        ///< the size blocks are made at
constexpr size_t kMaxBlockRows = 2 * kBlockRows;   ///< a block that grows past this is split
} // namespace

void RowSequence::assign(const std::vector<uint32_t> &rows)
{
    m_blocks.clear();
    m_blocks.reserve((rows.size() + kBlockRows - 1) / kBlockRows);
    for (size_t at = 0; at < rows.size(); at += kBlockRows)
        m_blocks.emplace_back(rows.begin() + long(at), rows.begin() + long(std::min(rows.size(), at + kBlockRows)));
    m_size = rows.size();
    rebuildTree();
}

void RowSequence::clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_tree.clear();
    m_tree.shrink_to_fit();
    m_size = 0;
    forgetCache();
}

std::vector<uint32_t> RowSequence::toVector() const
{
    std::vector<uint32_t> rows;
    rows.reserve(m_size);
    for (const std::vector<uint32_t> &b : m_blocks)
        rows.insert(rows.end(), b.begin(), b.end());
    return rows;
}

void RowSequence::rebuildTree()
{
    const size_t n = m_blocks.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_blocks[i - 1].size();
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    forgetCache();
}

size_t RowSequence::prefix(size_t b) const
{
    size_t sum = 0;
    for (size_t i = b; i > 0; i -= i & (~i + 1))
        sum += m_tree[i];
    return sum;
}

void RowSequence::addToBlock(size_t b, long delta)
{
    for (size_t i = b + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] = size_t(long(m_tree[i]) + delta);
}

void RowSequence::locate(size_t pos) const
{
    // Fenwick descent: the most blocks whose sizes add up to no more than pos.
    size_t idx = 0, start = 0;
    size_t step = 1;
    while (step * 2 < m_tree.size())
        step *= 2;
    for (; step > 0; step /= 2) {
        const size_t next = idx + step;
        if (next < m_tree.size() && start + m_tree[next] <= pos) {
            idx = next;
            start += m_tree[next];
        }
    }
    m_cacheBlock = idx;
    m_cacheStart = start;
    m_cacheLength = m_blocks[idx].size();
}

void RowSequence::insert(size_t pos, uint32_t rec)
{
    if (m_blocks.empty()) {
        m_blocks.push_back({rec});
        m_size = 1;
        rebuildTree();
        return;
    }
    // At the very end: into the last block.
    size_t b, offset;
    if (pos >= m_size) {
        b = m_blocks.size() - 1;
        offset = m_blocks[b].size();
    } else {
        locate(pos);
        b = m_cacheBlock;
        offset = pos - m_cacheStart;
    }
    std::vector<uint32_t> &block = m_blocks[b];
    block.insert(block.begin() + long(offset), rec);
    ++m_size;
    if (block.size() > kMaxBlockRows) {
        std::vector<uint32_t> tail(block.begin() + long(block.size() / 2), block.end());
        block.resize(block.size() / 2);
        m_blocks.insert(m_blocks.begin() + long(b) + 1, std::move(tail));
        rebuildTree();
    } else {
        addToBlock(b, 1);
        forgetCache();
    }
}

void RowSequence::erase(size_t pos)
{
    if (pos >= m_size)
        return;
    locate(pos);
    const size_t b = m_cacheBlock;
    std::vector<uint32_t> &block = m_blocks[b];
    block.erase(block.begin() + long(pos - m_cacheStart));
    --m_size;
    if (block.empty()) {
        m_blocks.erase(m_blocks.begin() + long(b));
        rebuildTree();
    } else {
        addToBlock(b, -1);
        forgetCache();
    }
}

} // namespace dv::detail
