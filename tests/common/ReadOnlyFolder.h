// A data folder this process cannot write, as on read-only media: the folder and its files
// without write permission (chmod), or, for root, whom permissions do not stop, immutable
// (chattr +i). Restored when it goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace dv::test {

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string &dir)
    {
        namespace fs = std::filesystem;
        for (const auto &e : fs::directory_iterator(dir))
            if (e.is_regular_file())
                m_paths.push_back(e.path().string());
        m_paths.push_back(dir);   // the folder last: its files are still reachable
        m_root = ::geteuid() == 0;
        m_ok = true;
        for (const std::string &p : m_paths) {
            const std::string cmd = (m_root ? "chattr +i '" : "chmod a-w '") + p + "' 2>/dev/null";
            if (std::system(cmd.c_str()) != 0) {
                m_ok = false;
                break;
            }
            ++m_done;
        }
        m_ok = m_ok && ::access(dir.c_str(), W_OK) != 0;
    }
    ~ReadOnlyFolder()
    {
        for (size_t i = m_done; i-- > 0;)
            (void)!std::system(((m_root ? "chattr -i '" : "chmod u+w '") + m_paths[i] + "' 2>/dev/null").c_str());
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    /// False where neither way works here (the test then skips).
    bool ok() const { return m_ok; }

private:
    std::vector<std::string> m_paths;
    size_t m_done = 0;
    bool m_root = false;
    bool m_ok = false;
};

} // namespace dv::test
