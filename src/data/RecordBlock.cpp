/*
 * Owns one run of pages and gives it back with the size it was asked for. A moved-from block holds
 * null and zero, so each run is freed once.
 */
#include "data/RecordBlock.h"

#include "platform/Memory.h"

#include <new>
#include <utility>

namespace dv::detail {

RecordBlock::RecordBlock(size_t size) : m_size(size)
{
    void *p = platform::allocatePages(size);
    if (!p)
        throw std::bad_alloc();
    m_data = static_cast<char *>(p);
}

RecordBlock::~RecordBlock()
{
    if (m_data)
        platform::freePages(m_data, m_size);
}

RecordBlock::RecordBlock(RecordBlock &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

RecordBlock &RecordBlock::operator=(RecordBlock &&other) noexcept
{
    // Without this test a self-move would free the pages the block still holds.
    if (this != &other) {
        if (m_data)
            platform::freePages(m_data, m_size);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void RecordBlock::prepare(size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const size_t page = 4096;
    // Rounds up to whole pages, 5000 to 8192, before the cap at the block's size.
    bytes = (bytes + page - 1) / page * page;
    if (bytes > m_size)
        bytes = m_size;
    if (bytes > 0)
        (void)::madvise(m_data, bytes, MADV_POPULATE_WRITE);
#else
    (void)bytes;
#endif
}

} // namespace dv::detail
