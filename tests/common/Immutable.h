// A file or folder that cannot be written even by root, for the "no write permission" cases of
// tests that may run as root.
#pragma once

#include <cstdlib>
#include <string>

namespace dv::test {

/// Sets the immutable flag (chattr +i) while it lives; ok() is false where the file system or
/// the user cannot set it (the test then skips).
class Immutable
{
public:
    explicit Immutable(std::string path) : m_path(std::move(path))
    {
        m_ok = std::system(("chattr +i '" + m_path + "' 2>/dev/null").c_str()) == 0;
    }
    ~Immutable()
    {
        if (m_ok)
            (void)!std::system(("chattr -i '" + m_path + "'").c_str());
    }
    Immutable(const Immutable &) = delete;
    Immutable &operator=(const Immutable &) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_path;
    bool m_ok = false;
};

} // namespace dv::test
