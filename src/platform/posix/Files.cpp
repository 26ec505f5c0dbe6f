/*
 * Implements the file calls on POSIX, mostly as thin wrappers that leave errno as the system call
 * set it. Code of its own is added where the plain call is not enough: opening without waiting,
 * repeating an interrupted lock, syncing a folder and handing over a held descriptor. Locks use
 * flock and so belong to the open file, not to the process, and go when its last descriptor
 * closes.
 */
#include "platform/Files.h"
#include "platform/PathText.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace dv::platform {

int openFile(const std::string &path, int flags, int mode)
{
    // O_CLOEXEC is set in the open itself, so a program started by another thread at that moment
    // cannot inherit the descriptor.
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}

namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    return FileKind::Other;
}

} // namespace

FileKind kindAt(const std::string &path)
{
    // stat follows links, so a dangling link gives None here, while kindOfName reports it as Link.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return FileKind::None;
    return kindOfMode(st.st_mode);
}

FileKind kindOfName(const std::string &path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0)
        return FileKind::None;
    return S_ISLNK(st.st_mode) ? FileKind::Link : kindOfMode(st.st_mode);
}

bool nameExists(const std::string &path)
{
    struct stat st{};
    // lstat looks at the name itself, which is why a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

FileKind kindOf(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return FileKind::None;
    return kindOfMode(st.st_mode);
}

int openNoWait(const std::string &path, int flags, int mode)
{
    // O_NONBLOCK keeps the open of a pipe for reading from waiting for a writer.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    const int fl = ::fcntl(fd, F_GETFL);
    // Blocking mode comes back only if the caller did not ask for O_NONBLOCK; the other status
    // flags are kept.
    if (fl >= 0 && (flags & O_NONBLOCK) == 0)
        (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

namespace {

void fill(const struct stat &st, FileStatus &status)
{
    status.device = std::uint64_t(st.st_dev);
    status.inode = std::uint64_t(st.st_ino);
    status.size = std::int64_t(st.st_size);
    // Drops the file type bits: 0100644 becomes 0644. Set-ID and sticky bits stay.
    status.mode = int(st.st_mode & 07777);
    status.modified = st.st_mtim;
    status.changed = st.st_ctim;
}

} // namespace

bool statusOf(int fd, FileStatus &status)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return false;
    fill(st, status);
    return true;
}

bool statusAt(const std::string &path, FileStatus &status)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    fill(st, status);
    return true;
}

bool tryLockFile(int fd, LockKind kind)
{
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK.
    return ::flock(fd, (kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

bool lockFile(int fd, LockKind kind)
{
    int rc;
    // A signal can interrupt the wait with EINTR; the lock is then asked for again, and any other
    // error ends the loop.
    do
        rc = ::flock(fd, kind == LockKind::Shared ? LOCK_SH : LOCK_EX);
    while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool unlockFile(int fd)
{
    return ::flock(fd, LOCK_UN) == 0;
}

std::int64_t readAt(int fd, void *data, std::size_t size, std::int64_t offset)
{
    // May return fewer bytes than asked for, and 0 at the end of the file, so the count has to be
    // looked at.
    return ::pread(fd, data, size, off_t(offset));
}

std::int64_t writeAt(int fd, const void *data, std::size_t size, std::int64_t offset)
{
    return ::pwrite(fd, data, size, off_t(offset));
}

std::size_t lastSeparator(const std::string &path)
{
    return path.rfind('/');
}

bool isSeparator(char c)
{
    return c == '/';
}

int syncFile(int fd)
{
    return ::fsync(fd);
}

int startWriteBack(int fd, std::int64_t offset, std::int64_t size)
{
#if defined(__linux__)
    // Only starts the writing of dirty pages. It covers neither the file's metadata nor the disk's
    // own cache, so syncFile is still needed. A size of 0 means up to the end of the file.
    return ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)size;
    return 0;
#endif
}

int syncFolder(const std::string &folder)
{
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0)
        return -1;
    const int rc = ::fsync(dfd);
    // Kept before close, which may change errno.
    const int code = errno;
    ::close(dfd);
    // Some file systems cannot sync a folder; their renames need nothing more.
    if (rc != 0 && code != EINVAL && code != ENOTSUP) {
        errno = code;
        return -1;
    }
    return 0;
}

int replaceFile(const std::string &from, const std::string &to)
{
    // rename is one step for other programs: they find either the old file or the new one under
    // the name. Both paths must be on the same file system, else it fails with EXDEV.
    return ::rename(from.c_str(), to.c_str());
}

int replaceHeldFile(const std::string &from, int &fromFd, const std::string &to, int &held, int, LockKind)
{
    // A rename replaces an open file: the old one goes with its descriptor and its lock.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return -1;
    // Closed only after the rename succeeded, so a failure leaves the caller with both descriptors
    // and their locks.
    if (held >= 0)
        ::close(held);
    // The descriptor follows the file through its rename, so the lock taken through fromFd now
    // guards the new file without a gap. Setting fromFd to -1 leaves held as the one owner.
    held = fromFd;
    fromFd = -1;
    return 0;
}

int renameNoReplace(const std::string &from, const std::string &to)
{
    // The check and the rename are a single step in the kernel, so a file created in between
    // cannot be overwritten.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

bool freeSpace(const std::string &folder, unsigned long long &bytes)
{
    struct statvfs fs{};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return false;
    // f_bavail leaves out the blocks reserved for root and counts in units of f_frsize: 1000
    // blocks of 4096 give 4096000 bytes. The cast makes the product unsigned long long.
    bytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    return true;
}

unsigned long long freeBytes(const std::string &folder)
{
    unsigned long long bytes = 0;
    // A result of 0 may mean a full disk or a failed query; freeSpace tells them apart.
    return freeSpace(folder, bytes) ? bytes : 0;
}

bool folderWritable(const std::string &folder)
{
    // Creating a file needs search permission on the folder as well as write permission.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool mayAccess(const std::string &path, int mode)
{
    return ::access(path.c_str(), mode) == 0;
}

int removeFile(const std::string &path)
{
    return ::unlink(path.c_str());
}

int removeFolder(const std::string &path)
{
    return ::rmdir(path.c_str());
}

bool namesIn(const std::string &folder, std::vector<std::string> &names)
{
    names.clear();
    // An empty name is taken as the current folder.
    DIR *d = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return false;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(d);
    return true;
}

int makeFolder(const std::string &path, int mode)
{
    return ::mkdir(path.c_str(), mode_t(mode));
}

std::string linkTarget(const std::string &path)
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string realPath(const std::string &path)
{
    // With a null buffer realpath allocates the result, which must be freed here after copying.
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return {};
    std::string r = real;
    std::free(real);
    return r;
}

bool isLink(const std::string &path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int setMode(int fd, int mode)
{
    return ::fchmod(fd, mode_t(mode));
}

int createUniqueFile(std::string &pattern, int flags)
{
    // Replaces the X characters inside the caller's string, whose length stays the same. The file
    // is created with mode 0600.
    return ::mkostemp(pattern.data(), flags | O_CLOEXEC);
}

bool createUniqueFolder(std::string &pattern)
{
    return ::mkdtemp(pattern.data()) != nullptr;
}

std::tm localTime(std::time_t t)
{
    // localtime_r fills this local value instead of the static buffer of localtime, so threads do
    // not overwrite each other's result.
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

} // namespace dv::platform
