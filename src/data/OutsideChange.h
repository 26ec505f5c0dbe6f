#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <cstdint>

namespace dv {

// Table locks are advisory: another program (cp, truncate, a file manager) can copy over a
// table, cut it or put another file in its place while we hold it. A table therefore keeps the
// identity of the file it opened, as its own last write left it, and compares it with what is
// there before it writes again.

/// What identifies a table file as the one opened and last written: the file itself (device,
/// inode), its size, its modification time, and the last bytes we wrote into it (or the last
/// bytes of its records as read), which must still be there: a copy of as many bytes made within
/// the clock's tick of our last write has the same size and time, but not the same records.
struct FileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    timespec modified{};
    uint64_t lastOffset = 0;
    std::string lastBytes;

    /// Of an open descriptor; false when the system cannot say.
    bool take(int fd);
    /// Remembers the end of what was written at offset (at most a few dozen bytes).
    void wrote(uint64_t offset, const void *data, size_t size);
};

/// Why the file at path, open as fd, is no longer the one whose identity is known: empty while
/// it still is; otherwise what happened ("заменена другим файлом", "укорочена", ...) with the time
/// of the change, for a message.
std::string outsideChange(const FileIdentity &known, int fd, const std::string &path);

/// What the program does when a table it holds is found changed: listener hears the table's
/// path (once per table opened), afterword is added to the message of the refused write. The
/// register window reopens its folder; the command-line tool installs none.
void setOutsideChangeListener(std::function<void(const std::string &path)> listener, std::string afterword);

/// Tells the listener; returns the afterword (empty without one).
std::string noticeOutsideChange(const std::string &path);

} // namespace dv
