#pragma once

#include <string>

namespace dv::platform {

/// The folder for the settings file when the program's own folder is not writable:
/// $XDG_CONFIG_HOME/Dorvesta (else ~/.config/Dorvesta) on POSIX, %APPDATA%\Dorvesta on Windows.
/// Not created here.
std::string userSettingsFolder();

/// The running program's own file, or empty when the system cannot say.
std::string executablePath();

/// The folder for temporary files of this user, without a trailing separator.
std::string tempFolder();

} // namespace dv::platform
