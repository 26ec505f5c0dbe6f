#pragma once

#include "export/ByteSink.h"
#include "export/FileOps.h"

#include <string>

namespace dv {

/// A file that is never left half-written: the bytes go to a temporary file in the same folder
/// (every write checked), which is synced and renamed over the final name only by commit(); the
/// folder is synced after the rename. On any failure, and when the object goes away without a
/// commit, the temporary file is removed and an earlier file of the final name stays as it was.
/// Failures throw ExportError naming the final file.
class SafeFile : public ByteSink
{
public:
    /// path: the final file (a file-system path).
    explicit SafeFile(std::string path, FileOps &ops = FileOps::system());
    ~SafeFile() override;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    /// Creates the temporary file: "Ошибка записи файла" when it cannot be created.
    void create();
    using ByteSink::write;
    /// Buffered; an input/output error with the system code when the bytes cannot be written.
    void write(const char *data, size_t size) override;
    /// Writes what is buffered, syncs, closes, renames over the final name, syncs the folder.
    void commit();

    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    std::string m_folder;
    std::string m_temp;
    FileOps &m_ops;
    int m_fd = -1;
    std::string m_buffer;
    long long m_written = 0;     ///< bytes in the temporary file
    long long m_writingOut = 0;  ///< where the last start of writing them to the disk ended

    void writeOut(const char *data, size_t size);
    void flushBuffer();
    [[noreturn]] void fail(int code);
    void discard() noexcept;
    void syncFolder();
};

} // namespace dv
