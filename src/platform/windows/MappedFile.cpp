#include "platform/MappedFile.h"

#include "platform/Files.h"

#include <cerrno>
#include <new>

namespace dv::platform {

// Read into memory: a mapping on Windows would keep the file from being truncated or replaced
// by the writer for as long as it lives.
MappedFile::MappedFile(int fd, std::size_t size) : m_size(size)
{
    if (size == 0)
        return;
    auto *buffer = new (std::nothrow) unsigned char[size];
    if (!buffer) {
        errno = ENOMEM;
        m_failed = true;
        m_size = 0;
        return;
    }
    std::size_t got = 0;
    while (got < size) {
        const std::int64_t n = readAt(fd, buffer + got, size - got, std::int64_t(got));
        if (n <= 0) {
            if (n == 0)
                errno = EIO;   // shorter than it was a moment ago
            delete[] buffer;
            m_failed = true;
            m_size = 0;
            return;
        }
        got += std::size_t(n);
    }
    m_data = buffer;
}

MappedFile::~MappedFile()
{
    delete[] m_data;
}

} // namespace dv::platform
