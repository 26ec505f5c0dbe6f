#include "FileMapping.h"

#include <sys/mman.h>
#include <unistd.h>

namespace dv::detail {

namespace {

size_t pageSize()
{
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

} // namespace

FileMapping::~FileMapping() { unmap(); }

bool FileMapping::map(int fd, uint64_t fileSize, size_t room)
{
    unmap();
    const size_t page = pageSize();
    if (fileSize == 0 || room < fileSize)
        return false;
    const size_t fileRoom = (size_t(fileSize) + page - 1) / page * page;
    room = (room + page - 1) / page * page;
    if (room < fileRoom)
        room = fileRoom;
    // The whole room first as zero pages, then the file over its front: nothing past the
    // file's last page is backed by it, so no read or write there can fault on a missing page.
    void *all = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (all == MAP_FAILED)
        return false;
    void *file = ::mmap(all, fileRoom, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, fd, 0);
    if (file == MAP_FAILED) {
        ::munmap(all, room);
        return false;
    }
    m_data = static_cast<char *>(all);
    m_room = room;
    m_filePages = size_t(fileSize) / page * page;
    return true;
}

void FileMapping::unmap()
{
    if (m_data)
        ::munmap(m_data, m_room);
    m_data = nullptr;
    m_room = 0;
    m_filePages = 0;
}

void FileMapping::release()
{
    if (m_data && m_filePages > 0)
        (void)::madvise(m_data, m_filePages, MADV_DONTNEED);
}

} // namespace dv::detail
