/*
 * Takes whole pages straight from the kernel and gives them back, either for good or only their
 * contents.
 */
#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace dv::platform {

void *allocatePages(std::size_t size)
{
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void freePages(void *data, std::size_t size)
{
    ::munmap(data, size);
}

// The address range stays mapped; private anonymous pages read as zeros afterwards.
void releasePages(void *data, std::size_t size)
{
    ::madvise(data, size, MADV_DONTNEED);
}

std::size_t pageSize()
{
    return std::size_t(::sysconf(_SC_PAGESIZE));
}

} // namespace dv::platform
