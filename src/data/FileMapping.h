#pragma once

#include <cstddef>
#include <cstdint>

namespace dv::detail {

/// A table file seen in memory through the system's own cache of it, privately: the records are
/// read where the file's pages already are instead of being copied, and a byte changed in memory
/// goes to a page of the process's own (the file is written separately, as always). Behind the
/// file's last page the room goes on as zero pages of the process, so records appended later
/// have their place right after the last one read.
class FileMapping
{
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;

    /// Sees the first fileSize bytes of fd, with room bytes in all (at least fileSize). False
    /// (and nothing mapped) when the system refuses or the file is on a medium that may go
    /// away while it is open: the caller then reads the file instead.
    bool map(int fd, uint64_t fileSize, size_t room);
    void unmap();
    bool isMapped() const { return m_data != nullptr; }
    char *data() const { return m_data; }

    /// Gives the whole pages that lie inside the file back to the system: it reads them from
    /// its cache again when they are next touched. Only for bytes that hold what the file holds
    /// (a byte changed in memory and not written would turn back into the file's).
    void release();

private:
    char *m_data = nullptr;
    size_t m_room = 0;
    size_t m_filePages = 0;   ///< bytes of whole pages backed by the file
};

} // namespace dv::detail
