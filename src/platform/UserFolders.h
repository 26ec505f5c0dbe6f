#pragma once

#include <string>

namespace dv::platform {

/// The user's folder for this program's settings (the settings file when the program's own
/// folder is not writable, the window placements): on POSIX $XDG_CONFIG_HOME/Dorvesta when that
/// is an absolute path, else ~/.config/Dorvesta (the home from $HOME, or from the user database
/// when HOME is unset or empty); on Windows %APPDATA%\Dorvesta. Without a trailing slash; not
/// created here.
std::string userSettingsFolder();

/// The running program's own file, or empty when the system cannot say.
std::string executablePath();

/// The folder for temporary files of this user, without a trailing separator.
std::string tempFolder();

} // namespace dv::platform
