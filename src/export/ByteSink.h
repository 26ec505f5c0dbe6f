#pragma once

#include <cstddef>
#include <string>

namespace dv {

/// Where the bytes of a file go: a file on disk, standard output, or memory in tests.
/// write() throws on a failure.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void write(const char *data, size_t size) = 0;
    void write(const std::string &bytes) { write(bytes.data(), bytes.size()); }
};

/// Collects the bytes in memory.
class StringSink : public ByteSink
{
public:
    using ByteSink::write;
    void write(const char *data, size_t size) override { m_bytes.append(data, size); }
    const std::string &bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace dv
