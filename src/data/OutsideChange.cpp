#include "data/OutsideChange.h"

#include <sys/stat.h>
#include <unistd.h>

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
    ::localtime_r(&s, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M:%S", &tm);
    return buf;
}

/// The later of the modification and the status change: a copy over the file changes both, a
/// rename of another file into its place only the second.
const timespec &changeTime(const struct stat &st)
{
    const timespec &m = st.st_mtim;
    const timespec &c = st.st_ctim;
    return (c.tv_sec > m.tv_sec || (c.tv_sec == m.tv_sec && c.tv_nsec > m.tv_nsec)) ? c : m;
}

} // namespace

bool FileIdentity::take(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    size = st.st_size;
    modified = st.st_mtim;
    return true;
}

void FileIdentity::wrote(uint64_t offset, const void *data, size_t size)
{
    const size_t n = size < 64 ? size : 64;
    lastOffset = offset + size - n;
    lastBytes.assign(static_cast<const char *>(data) + size - n, n);
}

std::string outsideChange(const FileIdentity &known, int fd, const std::string &path)
{
    struct stat there{};
    if (::stat(path.c_str(), &there) != 0)
        return "удалена или переименована";
    if (there.st_dev != known.device || there.st_ino != known.inode)
        return "заменена другим файлом (" + shownTime(changeTime(there)) + ")";
    struct stat open{};
    if (::fstat(fd, &open) != 0)
        return {};   // nothing to compare with: the write itself will say what is wrong
    if (open.st_size < known.size)
        return "укорочена (" + shownTime(changeTime(open)) + ")";
    if (open.st_size != known.size || !sameTime(open.st_mtim, known.modified))
        return "перезаписана (" + shownTime(changeTime(open)) + ")";
    if (!known.lastBytes.empty()) {
        std::string there(known.lastBytes.size(), '\0');
        const ssize_t n = ::pread(fd, there.data(), there.size(), off_t(known.lastOffset));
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
    if (listener())
        listener()(path);
    return afterword();
}

} // namespace dv
