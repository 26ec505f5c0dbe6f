// Where the program keeps what belongs to the user rather than to a data folder.
#pragma once

#include <string>

namespace dv {

/// The user's folder for this program's settings: $XDG_CONFIG_HOME/Dorvesta when that is an
/// absolute path, else ~/.config/Dorvesta (the home from $HOME, or from the user database when
/// HOME is unset or empty). A relative or empty XDG_CONFIG_HOME is ignored, as the XDG base
/// directory rules ask. Without a trailing slash; nothing is created.
std::string userConfigFolder();

} // namespace dv
