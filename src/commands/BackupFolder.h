// "Сервис" → "Резервная копия…" and dorvesta-tool backup: the nine tables and the settings file
// of a data folder into a zip archive.
#pragma once

#include "commands/CommandResult.h"

#include <string>

namespace dv {

struct Database;
class CommandHost;

/// What a backup of the open folder made: done, the archive's path.
struct BackupMade : CommandResult
{
    std::string path;
};

/// The register window's folder, its tables open in db: what is pending is posted and the tables
/// saved (a failure there stops the command before the status text), then the copy is made into
/// a new archive in the folder's "backup" with the status text "Резервное копирование . . ." and
/// the wait cursor through host. Never throws.
BackupMade backupOpenFolder(Database &db, const std::string &folder, const std::string &settingsPath,
                            CommandHost &host);

/// A folder whose tables nothing here holds (they are locked for reading while they are copied):
/// into zipPath, or a new archive in the folder's "backup" when it is empty. Returns the archive's
/// path. Throws BackupError.
std::string backupFolder(const std::string &folder, const std::string &settingsPath, const std::string &zipPath = {});

} // namespace dv
