#include "platform/Files.h"

#include "platform/windows/WinText.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace dv::platform {

namespace {

HANDLE handleOf(int fd)
{
    const intptr_t h = ::_get_osfhandle(fd);
    if (h == -1 || h == -2) {
        errno = EBADF;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(h);
}

bool failed()
{
    win::setErrno(::GetLastError());
    return false;
}

bool lockWhole(int fd, LockKind kind, bool wait)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at{};
    DWORD flags = kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!wait)
        flags |= LOCKFILE_FAIL_IMMEDIATELY;
    // The whole file and everything it may grow to.
    if (!::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at))
        return failed();
    return true;
}

} // namespace

int openFile(const std::string &path, int flags, int mode)
{
    // CreateFileW rather than _wopen: the C library gives no FILE_SHARE_DELETE, and without it
    // a file open here could not be replaced or removed by a rename, as it can on POSIX.
    DWORD access = 0;
    switch (flags & (O_RDONLY | O_WRONLY | O_RDWR)) {
    case O_WRONLY: access = GENERIC_WRITE; break;
    case O_RDWR: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = GENERIC_READ; break;
    }
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    const DWORD attributes = (flags & O_CREAT) && !(mode & 0200) ? FILE_ATTRIBUTE_READONLY
                                                                  : FILE_ATTRIBUTE_NORMAL;
    const HANDLE h = ::CreateFileW(win::wide(path).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   disposition, attributes | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        failed();
        return -1;
    }
    if ((flags & O_DIRECTORY) || (::GetFileAttributesW(win::wide(path).c_str()) &
                                  FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder opens only to be asked about (no reading, no writing).
        if (!(flags & O_DIRECTORY) && (flags & (O_WRONLY | O_RDWR))) {
            ::CloseHandle(h);
            errno = EISDIR;
            return -1;
        }
    }
    int crt = _O_BINARY | _O_NOINHERIT;
    if (flags & O_APPEND)
        crt |= _O_APPEND;
    if ((flags & (O_RDONLY | O_WRONLY | O_RDWR)) == O_RDONLY)
        crt |= _O_RDONLY;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), crt);
    if (fd < 0) {
        ::CloseHandle(h);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

FileKind kindAt(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(win::wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::None;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
}

FileKind kindOf(int fd)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return FileKind::None;
    switch (::GetFileType(h)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(h, &info))
            return FileKind::None;
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder
                                                                  : FileKind::Regular;
    }
    case FILE_TYPE_PIPE: return FileKind::Pipe;
    case FILE_TYPE_CHAR: return FileKind::Device;
    default: return FileKind::Other;
    }
}

int openNoWait(const std::string &path, int flags, int mode)
{
    // Opening a file never waits on Windows.
    return openFile(path, flags, mode);
}

bool tryLockFile(int fd, LockKind kind)
{
    return lockWhole(fd, kind, false);
}

bool lockFile(int fd, LockKind kind)
{
    return lockWhole(fd, kind, true);
}

bool unlockFile(int fd)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at{};
    if (!::UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &at))
        return failed();
    return true;
}

std::int64_t readAt(int fd, void *data, std::size_t size, std::int64_t offset)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    DWORD got = 0;
    const DWORD want = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (!::ReadFile(h, data, want, &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        failed();
        return -1;
    }
    return got;
}

std::int64_t writeAt(int fd, const void *data, std::size_t size, std::int64_t offset)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED at{};
    at.Offset = DWORD(offset & 0xFFFFFFFF);
    at.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    DWORD put = 0;
    const DWORD want = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (!::WriteFile(h, data, want, &put, &at)) {
        failed();
        return -1;
    }
    return put;
}

int syncFile(int fd)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    if (!::FlushFileBuffers(h)) {
        // A file open for reading only has nothing to bring to the disk.
        if (::GetLastError() == ERROR_ACCESS_DENIED)
            return 0;
        failed();
        return -1;
    }
    return 0;
}

int syncFolder(const std::string &)
{
    // NTFS keeps its names in its journal, and a rename made with MOVEFILE_WRITE_THROUGH is on
    // the disk when it returns: a folder has nothing to sync.
    return 0;
}

int replaceFile(const std::string &from, const std::string &to)
{
    const std::wstring f = win::wide(from), t = win::wide(to);
    // A virus scanner or an indexer opens a new file for a moment without FILE_SHARE_DELETE:
    // the rename fails with a sharing violation (or access denied) until it lets go.
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = ::GetLastError();
        const bool brief = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                           error == ERROR_LOCK_VIOLATION;
        if (!brief || attempt >= 20) {
            win::setErrno(error);
            return -1;
        }
        ::Sleep(50);
    }
}

unsigned long long freeBytes(const std::string &folder)
{
    ULARGE_INTEGER avail{};
    if (!::GetDiskFreeSpaceExW(win::wide(folder).c_str(), &avail, nullptr, nullptr))
        return 0;
    return avail.QuadPart;
}

bool folderWritable(const std::string &folder)
{
    // Asked by trying: attributes and ACLs (Program Files) say too little on their own.
    std::string probe = folder;
    if (!probe.empty() && probe.back() != '/' && probe.back() != '\\')
        probe += '/';
    probe += ".dorvesta-probe-" + std::to_string(::GetCurrentProcessId());
    const HANDLE h = ::CreateFileW(win::wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(h);
    return true;
}

int makeFolder(const std::string &path, int)
{
    if (!::CreateDirectoryW(win::wide(path).c_str(), nullptr)) {
        failed();
        return -1;
    }
    return 0;
}

} // namespace dv::platform
