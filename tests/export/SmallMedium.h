// A medium that is nearly full, for the tests of the submission file: writes beyond its room
// fail with ENOSPC, and a file removed gives its bytes back.
#pragma once

#include "export/FileOps.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace dv::test {

/// Room for this many more bytes.
class SmallMedium : public FileOps
{
public:
    explicit SmallMedium(unsigned long long room) : m_room(room) {}
    ssize_t write(int fd, const void *data, size_t size) override
    {
        if (size > m_room) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = FileOps::write(fd, data, size);
        if (n > 0)
            m_room -= size_t(n);
        return n;
    }
    int unlink(const char *path) override
    {
        struct stat st{};
        const bool counted = ::stat(path, &st) == 0;
        const int rc = FileOps::unlink(path);
        if (rc == 0 && counted)
            m_room += (unsigned long long)(st.st_size);
        return rc;
    }
    unsigned long long freeBytes(const char *) override { return m_room; }

private:
    unsigned long long m_room;
};

} // namespace dv::test
