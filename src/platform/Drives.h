#pragma once

#include <string>

namespace dv::platform {

/// The root of the diskette drive, "A:\\", where the machine has a drive A: (with or without a
/// diskette in it); empty where it has none or drives have no letters (POSIX).
std::string disketteRoot();

} // namespace dv::platform
