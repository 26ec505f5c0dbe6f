// Folder platform/: the operating system's file, process, lock, signal and user-folder calls
// behind one interface, one implementation for POSIX (posix/) and one for Windows (windows/);
// nothing above this folder asks which system it runs on. This file: the file calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <ctime>
#include <string>
#include <vector>

// The access modes of mayAccess where the system does not define them, and open flags that
// not every system has; where one is missing it means nothing there, except
// O_DIRECTORY, which openFile understands everywhere.
#ifndef F_OK
#define F_OK 0
#endif
#ifndef X_OK
#define X_OK 1
#endif
#ifndef W_OK
#define W_OK 2
#endif
#ifndef R_OK
#define R_OK 4
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0x200000
#endif

// The file calls of the operating system, in one place: everything else opens, locks, reads,
// writes, syncs and replaces files through these, and never asks which system it runs on.
// Files are descriptors as the C library gives them; names are UTF-8. A failure returns -1 (or
// false) with errno set, as the POSIX calls do.
namespace dv::platform {

/// Opens path with open(2) flags; the descriptor is not inherited by programs we start and
/// holds bytes as they are (no text translation). On Windows other programs may still read,
/// write, rename and remove the file while it is open, as on POSIX.
int openFile(const std::string &path, int flags, int mode = 0666);

/// What a name or an open file is.
enum class FileKind { None, Regular, Folder, Pipe, Device, Socket, Link, Other };
/// Of the thing at path, following links (None when there is nothing or it cannot be asked).
FileKind kindAt(const std::string &path);
/// Of the name itself (Link for a symbolic link, on Windows for a junction too).
FileKind kindOfName(const std::string &path);
/// Of an open file.
FileKind kindOf(int fd);

/// Opens like openFile, but never waits in the open itself (a named pipe with no writer would
/// hold a plain open for ever); the file is in blocking mode again afterwards.
int openNoWait(const std::string &path, int flags, int mode = 0666);

/// True when there is anything under that name, a dangling link too.
bool nameExists(const std::string &path);

/// What identifies a file and its last change.
struct FileStatus
{
    std::uint64_t device = 0;   ///< the file system (the volume on Windows)
    std::uint64_t inode = 0;    ///< the file within it
    std::int64_t size = 0;
    int mode = 0;               ///< the permission bits (on Windows 0444 or 0666)
    timespec modified{};        ///< the last write of its bytes
    timespec changed{};         ///< the last change of its bytes or its name, links, attributes
};
/// Of an open file, or of the file at path (following links); false with errno set.
bool statusOf(int fd, FileStatus &status);
bool statusAt(const std::string &path, FileStatus &status);

enum class LockKind { Shared, Exclusive };

/// Locks the whole file (or folder) without waiting: false with errno EWOULDBLOCK when another open file
/// holds a lock that conflicts. The lock belongs to this open file and goes with its close.
bool tryLockFile(int fd, LockKind kind);
/// The same, waiting until the lock is free.
bool lockFile(int fd, LockKind kind);
bool unlockFile(int fd);

/// Reads or writes at an offset without moving the file position; the count, or -1.
std::int64_t readAt(int fd, void *data, std::size_t size, std::int64_t offset);
std::int64_t writeAt(int fd, const void *data, std::size_t size, std::int64_t offset);

/// Brings the file's bytes and size to the disk: 0, or -1.
int syncFile(int fd);
/// Starts writing the bytes [offset, offset + size) of the file to the disk without waiting for
/// them, so that a later syncFile has less left to wait for; promises nothing by itself. Where
/// the system has no such call it does nothing. 0, or -1.
int startWriteBack(int fd, std::int64_t offset, std::int64_t size);
/// Makes a rename or a new name in folder durable (where the system needs it): 0, or -1.
int syncFolder(const std::string &folder);

/// Puts from in the place of to, replacing it in one step (to may be open in a reader where the
/// system allows it). Retries for a short while when another program (a virus scanner) holds
/// either file for a moment. 0, or -1.
int replaceFile(const std::string &from, const std::string &to);

/// Puts from, open here through fromFd and locked, in the place of to, which this process
/// holds open through held (opened with flags, locked with lock; or held is -1), as
/// replaceFile. 0: the new file is in place, fromFd is -1 and held the new file, open and
/// locked. -1 with errno set: fromFd is as it was, held open and locked on the old file as
/// before. Where a rename cannot replace an open file (Windows before 10 1607), held is closed
/// for the rename and the file opened again after it, while no other program can take the
/// file's lock; should that still fail, held is -1 afterwards (with errno set).
int replaceHeldFile(const std::string &from, int &fromFd, const std::string &to, int &held, int flags,
                    LockKind lock);

/// Renames from to to unless to exists (then -1 with errno EEXIST), in one step.
int renameNoReplace(const std::string &from, const std::string &to);

/// Bytes an ordinary user may still write in the folder's file system (0 when unknown).
unsigned long long freeBytes(const std::string &folder);
/// The same, false when the system cannot say.
bool freeSpace(const std::string &folder, unsigned long long &bytes);

/// True when the current user may create files in folder.
bool folderWritable(const std::string &folder);

/// True when path is there and this user may use it so: mode is F_OK (only there) or a
/// combination of R_OK, W_OK and X_OK (on Windows X_OK asks no more than F_OK).
bool mayAccess(const std::string &path, int mode);

/// Removes a file (or a link itself): 0, or -1.
int removeFile(const std::string &path);
/// Removes an empty folder: 0, or -1.
int removeFolder(const std::string &path);

/// The names in a folder (without "." and ".."), as the system lists them; false with errno
/// set when it cannot be read.
bool namesIn(const std::string &folder, std::vector<std::string> &names);

/// Creates one folder (its parent must exist): 0, or -1 (errno EEXIST when it is there).
int makeFolder(const std::string &path, int mode = 0777);

/// The link's target, or empty when path is no symbolic link.
std::string linkTarget(const std::string &path);
/// The path with every link resolved, or empty when it cannot be.
std::string realPath(const std::string &path);
/// True when path itself (not what it points to) is a symbolic link.
bool isLink(const std::string &path);

/// Sets the file's permission bits (owner write is what Windows keeps): 0, or -1.
int setMode(int fd, int mode);

/// Creates a new file from a pattern ending in "XXXXXX", opened for reading and writing: the
/// descriptor, or -1; pattern receives the name.
int createUniqueFile(std::string &pattern, int flags = 0);
/// Creates a new folder from such a pattern (mode 0700): true, or false with errno set.
bool createUniqueFolder(std::string &pattern);

/// The local time of a moment.
std::tm localTime(std::time_t t);

} // namespace dv::platform
