#include "data/RegularFile.h"

#include "platform/Files.h"

#include <cerrno>
#include <unistd.h>

namespace dv {

namespace {

using platform::FileKind;

std::string kindName(FileKind kind)
{
    switch (kind) {
    case FileKind::None:
    case FileKind::Regular: return {};
    case FileKind::Folder: return "папка";
    case FileKind::Pipe: return "именованный канал";
    case FileKind::Device: return "устройство";
    case FileKind::Socket: return "сокет";
    case FileKind::Link:
    case FileKind::Other: break;
    }
    return "не обычный файл";
}

} // namespace

int openRegularFile(const std::string &path, int flags)
{
    // Looked at before it is opened, so that opening a device has no effect of its own; and
    // opened without waiting, so that a pipe put there in between cannot hold us either.
    const FileKind before = platform::kindAt(path);
    if (before != FileKind::None && before != FileKind::Regular) {
        errno = kNotRegularFile;
        return -1;
    }
    const int fd = platform::openNoWait(path, flags);
    if (fd < 0) {
        if (errno == EISDIR)
            errno = kNotRegularFile;
        return -1;
    }
    const FileKind kind = platform::kindOf(fd);
    if (kind != FileKind::Regular) {
        const int err = errno;
        ::close(fd);
        errno = kind == FileKind::None ? err : kNotRegularFile;
        return -1;
    }
    return fd;
}

std::string nonRegularKind(const std::string &path)
{
    return kindName(platform::kindAt(path));
}

} // namespace dv
