/*
 * Maps a descriptor's bytes read-only for the object's lifetime, and the destructor unmaps them
 * only if the mapping succeeded.
 */
#include "platform/MappedFile.h"

#include <cerrno>
#include <sys/mman.h>

namespace dv::platform {

MappedFile::MappedFile(int fd, std::size_t size) : m_size(size)
{
    // mmap refuses a zero length, so an empty file counts as no failure.
    if (size == 0)
        return;
    void *p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        m_failed = true;
        m_size = 0;
        return;
    }
    m_data = static_cast<const unsigned char *>(p);
    m_mapped = true;
}

MappedFile::~MappedFile()
{
    if (m_mapped)
        ::munmap(const_cast<unsigned char *>(m_data), m_size);
}

} // namespace dv::platform
