#include "FileMapping.h"

#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace dv::detail {

namespace {

size_t pageSize()
{
    static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return page;
}

/// Whether the file lies on a disk of the computer's own that stays while the program runs. A
/// page of a file seen in memory is read again when next touched after it was given back; on a
/// stick pulled out or a network share gone that read has nothing to answer with and the
/// program would fall over. Files on FAT, exFAT or NTFS sticks, network shares and anything
/// not known here are read into memory instead, as a whole.
bool staysWhileOpen(int fd)
{
    struct statfs fs{};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:        // ext2, ext3, ext4
    case 0x58465342UL:    // xfs
    case 0x9123683EUL:    // btrfs
    case 0xF2F52010UL:    // f2fs
    case 0x2FC12FC1UL:    // zfs
    case 0x01021994UL:    // tmpfs
    case 0x794C7630UL:    // overlayfs (containers)
        return true;
    default:
        return false;
    }
}

} // namespace

FileMapping::~FileMapping() { unmap(); }

bool FileMapping::map(int fd, uint64_t fileSize, size_t room)
{
    unmap();
    const size_t page = pageSize();
    if (fileSize == 0 || room < fileSize || !staysWhileOpen(fd))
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
