// Finding a file by its name in a folder whatever the case of its letters: tables and settings
// files written by other programs keep the case they were given ("BASE.DBF", "dorvesta.INI").
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace dv {

/// The name under which folder holds an entry called name in any case of its ASCII letters:
/// the exact spelling where it is there, else another one that accept takes (every one without
/// accept). None when the folder cannot be read or holds no such entry.
std::optional<std::string> nameInFolder(const std::string &folder, const std::string &name,
                                        const std::function<bool(const std::string &)> &accept = {});

} // namespace dv
