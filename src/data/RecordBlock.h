#pragma once

#include <cstddef>

namespace dv::detail {

/// A block of a table's records in memory, mapped from the system directly rather than taken
/// from the allocator: its pages come when first written and all go back at once when the block
/// is freed, whichever thread made it, so that the records of a closed table leave nothing behind.
class RecordBlock
{
public:
    RecordBlock() = default;
    /// Room for size bytes (std::bad_alloc when the system refuses).
    explicit RecordBlock(size_t size);
    ~RecordBlock();
    RecordBlock(RecordBlock &&other) noexcept;
    RecordBlock &operator=(RecordBlock &&other) noexcept;
    RecordBlock(const RecordBlock &) = delete;
    RecordBlock &operator=(const RecordBlock &) = delete;

    char *get() const { return m_data; }
    /// Asks for the pages of the first bytes to be made at once, ahead of a read filling them:
    /// one request instead of a fault per page. Only a hint; nothing changes when it is refused.
    void prepare(size_t bytes);

private:
    char *m_data = nullptr;
    size_t m_size = 0;
};

} // namespace dv::detail
