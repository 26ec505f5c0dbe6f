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

/// A UTF-8 name as a path of std::filesystem.
inline std::filesystem::path pathOf(const std::string &utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace dv::platform
