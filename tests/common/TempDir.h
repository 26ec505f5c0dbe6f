// A temporary folder for a test, removed with everything in it at the end; and small file helpers.
#pragma once

#include "platform/Files.h"
#include "platform/PathText.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dv::test {

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = platform::tempFolder() + "/dorvesta-test-XXXXXX";
        if (!platform::createUniqueFolder(pattern))
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(platform::pathOf(m_path), ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    /// The folder, without a trailing '/'.
    const std::string &path() const { return m_path; }
    /// A path inside the folder.
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

/// Bytes of a file ("" when it cannot be read).
inline std::string readBytes(const std::string &path)
{
    std::ifstream in(platform::pathOf(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(platform::pathOf(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

/// Names of the entries of a folder, sorted.
inline std::vector<std::string> listDir(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(platform::pathOf(dir)))
        names.push_back(platform::pathText(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

/// The bytes of every file of a folder (not of its subfolders), by name.
inline std::map<std::string, std::string> folderBytes(const std::string &dir)
{
    std::map<std::string, std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(platform::pathOf(dir)))
        if (e.is_regular_file())
            out[platform::pathText(e.path().filename())] = readBytes(platform::pathText(e.path()));
    return out;
}

} // namespace dv::test
