#pragma once

#include <filesystem>
#include <string>

namespace dv::platform {

/// A path of std::filesystem as our names are: UTF-8 (on POSIX its bytes as they are).
inline std::string pathText(const std::filesystem::path &p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

/// Where the last separator of folder names in path is ('/'; on Windows '\\' as well), or npos.
std::size_t lastSeparator(const std::string &path);

/// Whether c separates folder names in a path on this system.
bool isSeparator(char c);

/// The folder a path names its file in: "." for a bare name, the root for a name in the root
/// ("/", or a drive's "C:\\").
inline std::string folderOfPath(const std::string &path)
{
    const std::size_t slash = lastSeparator(path);
    if (slash == std::string::npos)
        return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

/// The name of a path's file, after its last separator.
inline std::string nameOfPath(const std::string &path)
{
    const std::size_t slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A UTF-8 name as a path of std::filesystem.
inline std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace dv::platform
