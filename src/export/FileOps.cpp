#include "export/FileOps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace dv {

int FileOps::open(const char *path, int flags, mode_t mode)
{
    // O_CLOEXEC is in the callers' flags already; the layer adds what Windows needs.
    return platform::openFile(path, flags, int(mode));
}

ssize_t FileOps::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

int FileOps::fsync(int fd)
{
    return platform::syncFile(fd);
}

int FileOps::startWriteBack(int fd, long long offset, long long size)
{
    return platform::startWriteBack(fd, offset, size);
}

int FileOps::close(int fd)
{
    return ::close(fd);
}

int FileOps::rename(const char *from, const char *to)
{
    return platform::replaceFile(from, to);
}

int FileOps::unlink(const char *path)
{
    return platform::removeFile(path);
}

unsigned long long FileOps::freeBytes(const char *folder)
{
    return platform::freeBytes(folder);
}

int FileOps::writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= size_t(n);
    }
    return 0;
}

FileOps &FileOps::system()
{
    static FileOps ops;
    return ops;
}

} // namespace dv
