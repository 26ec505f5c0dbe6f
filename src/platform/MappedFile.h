#pragma once

#include <cstddef>
#include <cstdint>

namespace dv::platform {

/// A file's bytes, read-only, for reading a whole table or import file at once: mapped where
/// that is safe, else read into memory. Empty (data() null) after a failure, with errno set.
class MappedFile
{
public:
    /// Maps size bytes of fd from offset 0 (the caller knows the size from fstat).
    MappedFile(int fd, std::size_t size);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    const unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool ok() const { return !m_failed; }

private:
    const unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    bool m_failed = false;
};

} // namespace dv::platform
