#include "platform/Memory.h"

#include <windows.h>

namespace dv::platform {

void *allocatePages(std::size_t size)
{
    return ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

void freePages(void *data, std::size_t)
{
    ::VirtualFree(data, 0, MEM_RELEASE);
}

void releasePages(void *data, std::size_t size)
{
    ::VirtualAlloc(data, size, MEM_RESET, PAGE_READWRITE);
}

std::size_t pageSize()
{
    SYSTEM_INFO info{};
    ::GetSystemInfo(&info);
    return info.dwPageSize;
}

} // namespace dv::platform
