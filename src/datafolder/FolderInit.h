// A new, empty data folder: what "Создать новую…" in the program and "dorvesta-tool init" make.
#pragma once

#include <functional>
#include <string>

namespace dv {

struct Database;

/// Makes a data folder: the nine tables, the six reference books filled with their standard
/// contents (referenceFolder()), and whatever fill adds to the open tables before they are
/// saved. dir may exist when it holds none of the nine tables; missing parents are made. The
/// folder is built under a temporary name beside it and moved into place when complete, so it
/// is either whole or not there. Throws FolderError naming what stopped it.
void createDataFolder(const std::string &dir, const std::function<void(Database &)> &fill = {});

/// Why dir cannot be made a new data folder by a user, as a sentence (lower case, no full stop);
/// empty when it can: dir is an empty folder, or a new one, in a folder that exists and can be
/// written. A folder holding tables, a non-empty folder, a file, a missing or read-only folder
/// above are refused. Unlike createDataFolder, no missing folders above are made.
std::string newDataFolderRefusal(const std::string &dir);

/// Gives a new data folder its own settings file ("Dorvesta.ini"): from the settings file
/// templateSettings (the one in use) the agent's data and the program's options (section
/// "Settings" but Year and NFile, the check, the personal data switch) and the new certificates'
/// defaults (section "Default"); then the reporting year, the first file number and a clean
/// shutdown mark. Returns its path. Throws DbError when it cannot be written.
std::string writeNewFolderSettings(const std::string &dir, const std::string &templateSettings, int reportingYear);

} // namespace dv
