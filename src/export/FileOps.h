#pragma once

#include "data/SystemError.h"
#include "platform/Files.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace dv {

/// The system calls the submission file is written with. Each returns what the POSIX call
/// returns and leaves errno set on a failure; tests derive from it to make a call fail.
class FileOps
{
public:
    virtual ~FileOps() = default;
    virtual int open(const char *path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void *data, size_t size);
    virtual int fsync(int fd);
    /// Starts writing a range of the file to the disk without waiting (platform::startWriteBack).
    virtual int startWriteBack(int fd, long long offset, long long size);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    virtual int unlink(const char *path);
    /// Bytes an ordinary user may still write in the folder's file system (0 when unknown).
    virtual unsigned long long freeBytes(const char *folder);

    /// Writes all bytes, going on after a short write or an interrupted call; returns 0, or the
    /// errno of the failure (ENOSPC for a write that makes no progress).
    int writeAll(int fd, const char *data, size_t size);

    /// The real calls.
    static FileOps &system();
};

} // namespace dv
