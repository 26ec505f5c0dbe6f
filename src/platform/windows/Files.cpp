#include "platform/Files.h"
#include "platform/PathText.h"

#include "platform/windows/WinText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <vector>
#include <map>
#include <wchar.h>
#include <mutex>
#include <random>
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

/// Windows cannot lock a folder: its lock is a named mutex named by the folder's identity,
/// which exists while a holder has it (and goes with the holder's death).
std::mutex folderLocksGuard;
/// The folder locks this process holds, by descriptor (with the mutex's name: a descriptor
/// closed without unlocking and opened again on another folder lets the old lock go).
std::map<int, std::pair<std::wstring, HANDLE>> &folderLocks()
{
    static std::map<int, std::pair<std::wstring, HANDLE>> locks;
    return locks;
}

bool isFolder(HANDLE h, BY_HANDLE_FILE_INFORMATION &info)
{
    return ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool lockFolder(int fd, const BY_HANDLE_FILE_INFORMATION &info, bool wait)
{
    const std::wstring name = L"Local\\Dorvesta-folder-" + std::to_wstring(info.dwVolumeSerialNumber) +
                              L"-" + std::to_wstring(info.nFileIndexHigh) + L"-" +
                              std::to_wstring(info.nFileIndexLow);
    std::lock_guard<std::mutex> guard(folderLocksGuard);
    if (const auto it = folderLocks().find(fd); it != folderLocks().end()) {
        if (it->second.first == name)
            return true;
        ::CloseHandle(it->second.second);
        folderLocks().erase(it);
    }
    // A lock of this process whose descriptor was closed without unlocking goes now.
    for (auto it = folderLocks().begin(); it != folderLocks().end();) {
        BY_HANDLE_FILE_INFORMATION now{};
        const intptr_t other = ::_get_osfhandle(it->first);
        const bool open = other != -1 && other != -2 &&
                          isFolder(reinterpret_cast<HANDLE>(other), now);
        if (it->second.first == name && !open) {
            ::CloseHandle(it->second.second);
            it = folderLocks().erase(it);
        } else {
            ++it;
        }
    }
    for (;;) {
        const HANDLE m = ::CreateMutexW(nullptr, FALSE, name.c_str());
        if (!m)
            return failed();
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            folderLocks()[fd] = {name, m};
            return true;
        }
        ::CloseHandle(m);
        if (!wait) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::Sleep(50);
    }
}

/// The name of the mutex that holds a file's lock while its holder has closed it to replace it
/// (see replaceHeldFile): named by the file's identity, as a folder's lock.
std::wstring replacingName(const BY_HANDLE_FILE_INFORMATION &info)
{
    return L"Local\\Dorvesta-replacing-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
           std::to_wstring(info.nFileIndexHigh) + L"-" + std::to_wstring(info.nFileIndexLow);
}

bool beingReplaced(const BY_HANDLE_FILE_INFORMATION &info)
{
    const HANDLE m = ::OpenMutexW(SYNCHRONIZE, FALSE, replacingName(info).c_str());
    if (!m)
        return false;
    ::CloseHandle(m);
    return true;
}

/// LockFileEx over the whole file and everything it may grow to.
bool lockRange(HANDLE h, LockKind kind, bool wait)
{
    OVERLAPPED at{};
    DWORD flags = kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!wait)
        flags |= LOCKFILE_FAIL_IMMEDIATELY;
    return ::LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &at);
}

bool unlockRange(HANDLE h)
{
    OVERLAPPED at{};
    return ::UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &at);
}

bool lockWhole(int fd, LockKind kind, bool wait)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (isFolder(h, info))
        return lockFolder(fd, info, wait);
    for (;;) {
        if (!lockRange(h, kind, wait))
            return failed();
        // Its holder has closed the file only to replace it: the lock is still the holder's.
        if (!beingReplaced(info))
            return true;
        unlockRange(h);
        if (!wait) {
            errno = EWOULDBLOCK;
            return false;
        }
        ::Sleep(50);
    }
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

FileKind kindOfName(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(win::wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::None;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FileKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
}

bool nameExists(const std::string &path)
{
    return ::GetFileAttributesW(win::wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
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

namespace {

std::int64_t ticks(const FILETIME &t)
{
    return (std::int64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

/// A FILETIME (100 ns since 1601) as seconds and nanoseconds since 1970.
timespec moment(std::int64_t t)
{
    constexpr std::int64_t kEpoch = 116444736000000000LL;
    timespec ts{};
    ts.tv_sec = std::time_t((t - kEpoch) / 10000000);
    ts.tv_nsec = long((t - kEpoch) % 10000000) * 100;
    return ts;
}

bool statusOfHandle(HANDLE h, FileStatus &status)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info))
        return failed();
    status.device = info.dwVolumeSerialNumber;
    status.inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.size = (std::int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    status.modified = moment(ticks(info.ftLastWriteTime));
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        status.changed = moment(basic.ChangeTime.QuadPart);
    else
        status.changed = status.modified;
    return true;
}

} // namespace

bool statusOf(int fd, FileStatus &status)
{
    const HANDLE h = handleOf(fd);
    return h != INVALID_HANDLE_VALUE && statusOfHandle(h, status);
}

bool statusAt(const std::string &path, FileStatus &status)
{
    const HANDLE h = ::CreateFileW(win::wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failed();
    const bool ok = statusOfHandle(h, status);
    ::CloseHandle(h);
    return ok;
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
    {
        std::lock_guard<std::mutex> guard(folderLocksGuard);
        if (const auto it = folderLocks().find(fd); it != folderLocks().end()) {
            ::CloseHandle(it->second.second);
            folderLocks().erase(it);
            return true;
        }
    }
    if (!unlockRange(h))
        return failed();
    return true;
}

namespace {

/// An OVERLAPPED that puts a read or a write at offset (the file position stays where it is).
OVERLAPPED at(std::int64_t offset)
{
    OVERLAPPED o{};
    o.Offset = DWORD(offset & 0xFFFFFFFF);
    o.OffsetHigh = DWORD(std::uint64_t(offset) >> 32);
    return o;
}

/// At most 1 GiB in one call: a count ReadFile and WriteFile take on every system.
DWORD chunkOf(std::size_t size)
{
    return size > 0x40000000 ? 0x40000000 : DWORD(size);
}

} // namespace

std::int64_t readAt(int fd, void *data, std::size_t size, std::int64_t offset)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    OVERLAPPED where = at(offset);
    DWORD got = 0;
    if (!::ReadFile(h, data, chunkOf(size), &got, &where)) {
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
    OVERLAPPED where = at(offset);
    DWORD put = 0;
    if (!::WriteFile(h, data, chunkOf(size), &put, &where)) {
        failed();
        return -1;
    }
    return put;
}

std::size_t lastSeparator(const std::string &path)
{
    return path.find_last_of("/\\");
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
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

int startWriteBack(int, std::int64_t, std::int64_t)
{
    // The cache manager writes on its own; the sync waits for the rest.
    return 0;
}

int syncFolder(const std::string &)
{
    // NTFS keeps its names in its journal, and a rename made with MOVEFILE_WRITE_THROUGH is on
    // the disk when it returns: a folder has nothing to sync.
    return 0;
}

namespace {

/// FILE_RENAME_INFO with its flags, as Windows 10 (1607 and later) takes it.
struct RenameInfo
{
    DWORD flags;
    HANDLE root;
    DWORD nameLength;
    WCHAR name[1];
};
constexpr DWORD kReplaceIfExists = 0x1, kPosixSemantics = 0x2;
constexpr int kFileRenameInfoEx = 22;

/// The rename that replaces a file others hold open (they keep reading the old one, as on
/// POSIX): false where the system cannot do it, with the error in GetLastError().
bool renameOverOpen(const std::wstring &from, const std::wstring &to)
{
    const HANDLE h = ::CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    wchar_t full[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameW(to.c_str(), DWORD(std::size(full)), full, nullptr);
    bool ok = false;
    if (n > 0 && n < std::size(full)) {
        std::vector<unsigned char> buffer(sizeof(RenameInfo) + n * sizeof(WCHAR));
        auto *info = reinterpret_cast<RenameInfo *>(buffer.data());
        info->flags = kReplaceIfExists | kPosixSemantics;
        info->root = nullptr;
        info->nameLength = n * sizeof(WCHAR);
        std::memcpy(info->name, full, n * sizeof(WCHAR));
        ok = ::SetFileInformationByHandle(h, FILE_INFO_BY_HANDLE_CLASS(kFileRenameInfoEx), info,
                                          DWORD(buffer.size()));
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(h);
    ::SetLastError(error);
    if (ok) {
        // MOVEFILE_WRITE_THROUGH's promise: the new name is on the disk when this returns.
        const HANDLE put = ::CreateFileW(to.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (put != INVALID_HANDLE_VALUE) {
            ::FlushFileBuffers(put);
            ::CloseHandle(put);
        }
    }
    return ok;
}

/// MoveFileEx onto to, retrying for a moment while another program holds a file briefly.
int moveReplacing(const std::wstring &f, const std::wstring &t)
{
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

} // namespace

int replaceFile(const std::string &from, const std::string &to)
{
    const std::wstring f = win::wide(from), t = win::wide(to);
    const DWORD fromAttributes = ::GetFileAttributesW(f.c_str()), toAttributes = ::GetFileAttributesW(t.c_str());
    if (fromAttributes != INVALID_FILE_ATTRIBUTES && (fromAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        toAttributes != INVALID_FILE_ATTRIBUTES && (toAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // A folder renamed onto an empty folder takes its place, as on POSIX (Windows renames
        // a folder only onto a free name); onto a folder with anything in it, it does not.
        if (!::RemoveDirectoryW(t.c_str())) {
            win::setErrno(::GetLastError());
            return -1;
        }
    }
    if (renameOverOpen(f, t))
        return 0;
    return moveReplacing(f, t);
}

namespace {

/// A mutex that holds the lock of the file open through fd for as long as it lives (see
/// lockWhole), null when it cannot be made (errno set).
HANDLE holdLockOf(int fd)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) {
        failed();
        return nullptr;
    }
    const HANDLE guard = ::CreateMutexW(nullptr, FALSE, replacingName(info).c_str());
    if (!guard)
        failed();
    return guard;
}

/// Locks fd's file while its mutex is held: whoever took the lock in between lets it go as
/// soon as it sees the mutex. Closes fd and returns -1 (errno set) when the lock stays taken.
int lockUnderGuard(int fd, LockKind lock)
{
    for (int attempt = 0;; ++attempt) {
        if (lockRange(handleOf(fd), lock, false))
            return fd;
        if (attempt >= 20) {
            failed();
            ::_close(fd);
            return -1;
        }
        ::Sleep(50);
    }
}

} // namespace

int replaceHeldFile(const std::string &from, int &fromFd, const std::string &to, int &held, int flags,
                    LockKind lock)
{
    const std::wstring f = win::wide(from), t = win::wide(to);
    if (held < 0 || renameOverOpen(f, t)) {
        if (held >= 0) {
            ::_close(held);
        } else if (replaceFile(from, to) != 0) {
            return -1;
        }
        held = fromFd;
        fromFd = -1;
        return 0;
    }
    // This Windows replaces no open file, not even one open here: held closes for the rename,
    // and the file opens again after it. Meanwhile a mutex named by the file holds its lock:
    // whoever locks the file in between sees it and lets go, as if the lock were still held.
    const HANDLE oldGuard = holdLockOf(held);
    if (!oldGuard)
        return -1;
    ::_close(held);
    held = -1;
    if (moveReplacing(f, t) != 0) {
        const int err = errno;
        held = openFile(to, flags);
        if (held >= 0)
            held = lockUnderGuard(held, lock);
        ::CloseHandle(oldGuard);
        errno = err;
        return -1;
    }
    ::CloseHandle(oldGuard);
    // fromFd still holds the new file's lock, but under the name it had before the rename, and
    // what it tells about the file may follow that name (wine loses the volume): the file opens
    // again by its new name, and that descriptor takes the lock over. If it cannot open,
    // fromFd stays the holder.
    held = openFile(to, flags);
    const HANDLE newGuard = held >= 0 ? holdLockOf(held) : nullptr;
    if (!newGuard) {
        if (held >= 0)
            ::_close(held);
        held = fromFd;
        fromFd = -1;
        return 0;
    }
    ::_close(fromFd);
    fromFd = -1;
    held = lockUnderGuard(held, lock);
    ::CloseHandle(newGuard);
    return 0;
}

int renameNoReplace(const std::string &from, const std::string &to)
{
    if (!::MoveFileExW(win::wide(from).c_str(), win::wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        failed();
        return -1;
    }
    return 0;
}

bool freeSpace(const std::string &folder, unsigned long long &bytes)
{
    ULARGE_INTEGER avail{};
    if (!::GetDiskFreeSpaceExW(win::wide(folder).c_str(), &avail, nullptr, nullptr))
        return false;
    bytes = avail.QuadPart;
    return true;
}

unsigned long long freeBytes(const std::string &folder)
{
    unsigned long long bytes = 0;
    return freeSpace(folder, bytes) ? bytes : 0;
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

bool mayAccess(const std::string &path, int mode)
{
    return ::_waccess(win::wide(path).c_str(), mode & (R_OK | W_OK)) == 0;
}

int removeFile(const std::string &path)
{
    return ::_wunlink(win::wide(path).c_str());
}

int removeFolder(const std::string &path)
{
    return ::_wrmdir(win::wide(path).c_str());
}

bool namesIn(const std::string &folder, std::vector<std::string> &names)
{
    names.clear();
    std::wstring pattern = win::wide(folder.empty() ? std::string(".") : folder);
    if (pattern.back() != L'/' && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE h = ::FindFirstFileW(pattern.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) {
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return true;   // not even "." (a drive's root)
        failed();
        return false;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(win::narrow(name));
    } while (::FindNextFileW(h, &found));
    ::FindClose(h);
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

std::string linkTarget(const std::string &)
{
    // Our data folders hold no links on Windows; a junction is taken as a folder.
    return {};
}

std::string realPath(const std::string &path)
{
    const HANDLE h = ::CreateFileW(win::wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    std::wstring buffer(1024, L'\0');
    const DWORD n = ::GetFinalPathNameByHandleW(h, buffer.data(), DWORD(buffer.size()), 0);
    ::CloseHandle(h);
    if (n == 0 || n >= buffer.size())
        return {};
    buffer.resize(n);
    if (buffer.rfind(L"\\\\?\\", 0) == 0)
        buffer.erase(0, 4);
    std::string out = win::narrow(buffer);
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

bool isLink(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(win::wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

int setMode(int fd, int mode)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    FILE_BASIC_INFO basic{};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)) {
        failed();
        return -1;
    }
    DWORD attributes = basic.FileAttributes & ~DWORD(FILE_ATTRIBUTE_NORMAL);
    if (mode & 0200)
        attributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
    else
        attributes |= FILE_ATTRIBUTE_READONLY;
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(h, FileBasicInfo, &basic, sizeof basic)) {
        failed();
        return -1;
    }
    return 0;
}

namespace {

/// Puts six random letters and digits in the place of the pattern's "XXXXXX".
bool fillPattern(std::string &pattern)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return false;
    }
    static std::mt19937_64 random{std::random_device{}() ^ std::uint64_t(::GetTickCount64()) ^
                                  ::GetCurrentProcessId()};
    for (size_t i = pattern.size() - 6; i < pattern.size(); ++i)
        pattern[i] = kChars[random() % (sizeof kChars - 1)];
    return true;
}

} // namespace

int createUniqueFile(std::string &pattern, int flags)
{
    const std::string base = pattern;
    for (int attempt = 0; attempt < 100; ++attempt) {
        pattern = base;
        if (!fillPattern(pattern))
            return -1;
        const int fd = openFile(pattern, O_RDWR | O_CREAT | O_EXCL | flags, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool createUniqueFolder(std::string &pattern)
{
    const std::string base = pattern;
    for (int attempt = 0; attempt < 100; ++attempt) {
        pattern = base;
        if (!fillPattern(pattern))
            return false;
        if (makeFolder(pattern) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

std::tm localTime(std::time_t t)
{
    std::tm tm{};
    ::localtime_s(&tm, &t);
    return tm;
}

} // namespace dv::platform
