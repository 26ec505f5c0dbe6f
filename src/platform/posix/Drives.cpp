/*
 * POSIX has no drive letters, so the root is empty.
 */
#include "platform/Drives.h"

namespace dv::platform {

std::string disketteRoot()
{
    return {};
}

} // namespace dv::platform
