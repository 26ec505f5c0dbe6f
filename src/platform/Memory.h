#pragma once

#include <cstddef>

namespace dv::platform {

/// A block of zeroed memory straight from the system (given back whole by freePages, so a
/// large block of records leaves no holes in the heap): null when there is none.
void *allocatePages(std::size_t size);
void freePages(void *data, std::size_t size);
/// Gives the pages of a block back to the system while keeping the block (they read as zeros
/// or as they were afterwards); data and size on page boundaries.
void releasePages(void *data, std::size_t size);
/// The size of a page.
std::size_t pageSize();

} // namespace dv::platform
