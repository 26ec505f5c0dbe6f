#include "platform/Drives.h"

#include <windows.h>

namespace dv::platform {

std::string disketteRoot()
{
    // Bit 0 is drive A:. Asking for the letters touches no drive, so an empty diskette drive
    // neither spins nor asks for a diskette here.
    return (::GetLogicalDrives() & 1u) != 0 ? std::string("A:\\") : std::string();
}

} // namespace dv::platform
