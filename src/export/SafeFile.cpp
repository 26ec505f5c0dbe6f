#include "export/SafeFile.h"

#include "platform/PathText.h"

#include "export/ExportError.h"
#include "data/Interruption.h"
#include "data/TempFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dv {

namespace {

constexpr size_t kBufferSize = 256 * 1024;
/// Written bytes are handed on towards the disk in steps of this size while the file is being
/// written, so that the sync of commit() waits only for the last of them.
constexpr long long kWriteBackStep = 4 * 1024 * 1024;

std::string reason(int code)
{
    return systemErrorText(code) + " (код " + std::to_string(code) + ")";
}

} // namespace

SafeFile::SafeFile(std::string path, FileOps &ops)
    : m_path(std::move(path)), m_folder(platform::folderOfPath(m_path)), m_ops(ops)
{
}

SafeFile::~SafeFile()
{
    discard();
}

void SafeFile::create()
{
    // What a killed run left beside its file goes first.
    removeStaleTemps(m_folder);
    // A hidden name beside the final one that says whose it is; O_EXCL never reuses a file that
    // is already there, and the lock tells the next run that this one is still at work.
    for (int attempt = 0;; ++attempt) {
        const std::string temp = tempPathBeside(m_path, std::to_string(attempt));
        const int fd = m_ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temp = temp;
            lockTemp(fd);
            m_buffer.reserve(kBufferSize);
            return;
        }
        const int code = errno;
        if (code == EEXIST && attempt < 100)
            continue;
        throw ExportError("Ошибка записи файла " + m_path + "\n" + reason(code), code);
    }
}

void SafeFile::write(const char *data, size_t size)
{
    if (m_fd < 0)
        fail(EBADF);
    stopIfInterrupted();   // the temporary goes with the object
    if (m_buffer.size() + size > kBufferSize) {
        flushBuffer();
        if (size >= kBufferSize) {
            writeOut(data, size);
            return;
        }
    }
    m_buffer.append(data, size);
}

void SafeFile::flushBuffer()
{
    if (m_buffer.empty())
        return;
    writeOut(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void SafeFile::writeOut(const char *data, size_t size)
{
    if (const int code = m_ops.writeAll(m_fd, data, size))
        fail(code);
    m_written += (long long)size;
    if (m_written - m_writingOut >= kWriteBackStep) {
        // Only a head start for the sync: a failure here is the sync's to meet.
        m_ops.startWriteBack(m_fd, m_writingOut, m_written - m_writingOut);
        m_writingOut = m_written;
    }
}

void SafeFile::commit()
{
    if (m_fd < 0)
        fail(EBADF);
    stopIfInterrupted();   // the last moment at which the file is not yet in place
    flushBuffer();
    if (m_ops.fsync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (m_ops.close(fd) != 0)
        fail(errno);
    if (m_ops.rename(m_temp.c_str(), m_path.c_str()) != 0)
        fail(errno);
    m_temp.clear();
    syncFolder();
}

void SafeFile::syncFolder()
{
    const int dfd = m_ops.open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dfd < 0)
        fail(errno);
    const int rc = m_ops.fsync(dfd);
    const int code = errno;
    m_ops.close(dfd);
    // Some file systems cannot sync a folder; the file itself is synced already.
    if (rc != 0 && code != EINVAL && code != ENOTSUP)
        fail(code);
}

void SafeFile::fail(int code)
{
    discard();
    throw ExportError("Ошибка ввода-вывода " + std::to_string(code) + " при записи файла " + m_path +
                      "\n" + systemErrorText(code), code);
}

void SafeFile::discard() noexcept
{
    if (m_fd >= 0) {
        m_ops.close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        m_ops.unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_buffer.clear();
}

} // namespace dv
