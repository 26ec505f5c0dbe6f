#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <string>

// Open flags that not every system has; where one is missing it means nothing there, except
// O_DIRECTORY, which openFile understands everywhere.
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
enum class FileKind { None, Regular, Folder, Pipe, Device, Socket, Other };
/// Of the thing at path, following links (None when there is nothing or it cannot be asked).
FileKind kindAt(const std::string &path);
/// Of an open file.
FileKind kindOf(int fd);

/// Opens like openFile, but never waits in the open itself (a named pipe with no writer would
/// hold a plain open for ever); the file is in blocking mode again afterwards.
int openNoWait(const std::string &path, int flags, int mode = 0666);

enum class LockKind { Shared, Exclusive };

/// Locks the whole file without waiting: false with errno EWOULDBLOCK when another open file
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
/// Makes a rename or a new name in folder durable (where the system needs it): 0, or -1.
int syncFolder(const std::string &folder);

/// Puts from in the place of to, replacing it in one step (to may be open in a reader where the
/// system allows it). Retries for a short while when another program (a virus scanner) holds
/// either file for a moment. 0, or -1.
int replaceFile(const std::string &from, const std::string &to);

/// Bytes an ordinary user may still write in the folder's file system (0 when unknown).
unsigned long long freeBytes(const std::string &folder);

/// True when the current user may create files in folder.
bool folderWritable(const std::string &folder);

/// Creates one folder (its parent must exist): 0, or -1 (errno EEXIST when it is there).
int makeFolder(const std::string &path, int mode = 0777);

} // namespace dv::platform
