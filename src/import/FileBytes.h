#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dv::imp {

/// The bytes of a file read whole into memory of their own, given back to the system page by
/// page once read past (releaseBefore): a file of hundreds of megabytes read from front to back
/// never sits in memory whole while what is made of it grows.
class FileBytes
{
public:
    FileBytes() = default;
    ~FileBytes();
    FileBytes(FileBytes &&other) noexcept;
    FileBytes &operator=(FileBytes &&other) noexcept;
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;

    /// Reads the file; false with error said (Russian, UTF-8) when it cannot be.
    bool read(const std::string &path, std::string &error);
    std::string_view view() const { return {m_data, m_size}; }
    /// The bytes before offset are not looked at again: their whole pages go back.
    void releaseBefore(size_t offset);
    void clear();

private:
    char *m_data = nullptr;
    size_t m_size = 0;
    size_t m_mapped = 0;
    size_t m_released = 0;
};

} // namespace dv::imp
