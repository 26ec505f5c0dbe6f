/*
 * Loads a regular file into pages obtained from the platform layer and hands them back either
 * piecemeal or all at once. read() starts with clear(), so one object can be used for several
 * files in turn, and views taken earlier do not outlive that call. m_mapped keeps the size
 * allocated, m_size the bytes really read, and m_released how far releaseBefore() has got.
 */
#include "import/FileBytes.h"

#include "platform/Files.h"
#include "platform/Memory.h"

#include "data/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace dv::imp {

FileBytes::~FileBytes() { clear(); }

// The default member values make this object empty first, so the assignment has nothing to free
// and other is left empty.
FileBytes::FileBytes(FileBytes &&other) noexcept { *this = std::move(other); }

FileBytes &FileBytes::operator=(FileBytes &&other) noexcept
{
    if (this != &other) {
        clear();
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_mapped, other.m_mapped);
        std::swap(m_released, other.m_released);
    }
    return *this;
}

void FileBytes::clear()
{
    // Freed by m_mapped, not m_size, which is smaller when the file came up short.
    if (m_data)
        platform::freePages(m_data, m_mapped);
    m_data = nullptr;
    m_size = m_mapped = m_released = 0;
}

bool FileBytes::read(const std::string &path, std::string &error)
{
    clear();
    const int fd = platform::openFile(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "не удалось открыть: " + systemErrorText(errno);
        return false;
    }
    const platform::FileKind kind = platform::kindOf(fd);
    platform::FileStatus st;
    if (kind == platform::FileKind::None || kind == platform::FileKind::Folder ||
        (kind == platform::FileKind::Regular && !platform::statusOf(fd, st))) {
        // errno is saved before close(), which may overwrite it.
        const int err = errno;
        ::close(fd);
        error = kind == platform::FileKind::Folder ? "это папка, а не файл" : "не удалось прочитать: " + systemErrorText(err);
        return false;
    }
    // a file that is not a regular one (a pipe) has no size to read up to: it reads as empty
    const size_t size = kind == platform::FileKind::Regular ? size_t(st.size) : 0;
    if (size > 0) {
        void *p = platform::allocatePages(size);
        if (!p) {
            const int err = errno;
            ::close(fd);
            error = "не удалось прочитать: " + systemErrorText(err);
            return false;
        }
        // Both are set before reading starts, so clear() can free the pages if a read fails.
        m_data = static_cast<char *>(p);
        m_mapped = size;
    }
    while (m_size < size) {
        const ssize_t got = ::read(fd, m_data + m_size, size - m_size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            ::close(fd);
            clear();
            error = "не удалось прочитать: " + systemErrorText(err);
            return false;
        }
        if (got == 0)
            break;   // cut short while read: what there was
        m_size += size_t(got);
    }
    ::close(fd);
    return true;
}

void FileBytes::releaseBefore(size_t offset)
{
    const size_t page = platform::pageSize();
    // Rounded down to whole pages, so the page holding offset stays: with pages of 4096, offset
    // 10000 gives 8192. A later call with offset 12288 releases only the 4096 bytes from there on.
    const size_t end = std::min(offset, m_size) / page * page;
    if (!m_data || end <= m_released)
        return;
    platform::releasePages(m_data + m_released, end - m_released);
    m_released = end;
}

} // namespace dv::imp
