/*
 * Tells whether another program has changed a table file since we last wrote it. FileIdentity
 * holds what was known then, outsideChange compares it with the path and the open descriptor, and
 * noticeOutsideChange passes the news to the one listener of the process. After a write of our own
 * the identity has to be taken again, or our new size and time would read as a change from
 * outside.
 */
#include "data/OutsideChange.h"

#include "platform/Files.h"

#include <utility>

namespace dv {

namespace {

std::function<void(const std::string &)> &listener()
{
    static std::function<void(const std::string &)> l;
    return l;
}

std::string &afterword()
{
    static std::string a;
    return a;
}

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

/// "04.01.2027 07:41:05", local time.
std::string shownTime(const timespec &t)
{
    std::tm tm{};
    const std::time_t s = t.tv_sec;
    tm = platform::localTime(s);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return buf;
}

/// The later of the modification and the status change: a copy over the file changes both, a
/// rename of another file into its place only the second.
const timespec &changeTime(const platform::FileStatus &st)
{
    const timespec &m = st.modified;
    const timespec &c = st.changed;
    return (c.tv_sec > m.tv_sec || (c.tv_sec == m.tv_sec && c.tv_nsec > m.tv_nsec)) ? c : m;
}

} // namespace

bool FileIdentity::take(int fd)
{
    platform::FileStatus st;
    if (!platform::statusOf(fd, st))
        return false;
    // The remembered last bytes are left alone; wrote sets those.
    device = st.device;
    inode = st.inode;
    size = st.size;
    modified = st.modified;
    return true;
}

void FileIdentity::wrote(uint64_t offset, const void *data, size_t size)
{
    // Keeps at most the last 64 bytes: for 100 bytes written at offset 1000, lastOffset is 1036
    // and the copy starts at data + 36.
    const size_t n = size < 64 ? size : 64;
    lastOffset = offset + size - n;
    lastBytes.assign(static_cast<const char *>(data) + size - n, n);
}

std::string outsideChange(const FileIdentity &known, int fd, const std::string &path)
{
    platform::FileStatus there;
    if (!platform::statusAt(path, there))
        return "удалена или переименована";
    // The path is compared before the descriptor because fd stays on the old file after a
    // replacement, and that file may look unchanged.
    if (there.device != known.device || there.inode != known.inode)
        return "заменена другим файлом (" + shownTime(changeTime(there)) + ")";
    platform::FileStatus open;
    if (!platform::statusOf(fd, open))
        return {};   // nothing to compare with: the write itself will say what is wrong
    if (open.size < known.size)
        return "укорочена (" + shownTime(changeTime(open)) + ")";
    if (open.size != known.size || !sameTime(open.modified, known.modified))
        return "перезаписана (" + shownTime(changeTime(open)) + ")";
    // Size and time agree by now, so only the content can still differ. A short read counts as a
    // change, a failed one does not.
    if (!known.lastBytes.empty()) {
        std::string there(known.lastBytes.size(), '\0');
        const std::int64_t n = platform::readAt(fd, there.data(), there.size(), std::int64_t(known.lastOffset));
        if (n >= 0 && (size_t(n) != there.size() || there != known.lastBytes))
            return "перезаписана (" + shownTime(changeTime(open)) + ")";
    }
    return {};
}

void setOutsideChangeListener(std::function<void(const std::string &path)> l, std::string a)
{
    listener() = std::move(l);
    afterword() = std::move(a);
}

std::string noticeOutsideChange(const std::string &path)
{
    // Calling an empty std::function would throw, so without a listener this step is skipped.
    if (listener())
        listener()(path);
    return afterword();
}

} // namespace dv
