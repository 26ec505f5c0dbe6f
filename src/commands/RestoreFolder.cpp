/*
 * Restores an archive over a folder, with a callback that first backs up the tables there and
 * leaves that copy's path in kept.
 */
#include "commands/RestoreFolder.h"

#include "datafolder/Backup.h"
#include "datafolder/DataFolder.h"

namespace dv {

std::string restoreFolder(const std::string &zipPath, const std::string &folder, const std::string &settingsPath)
{
    std::string kept;
    Backup::restore(zipPath, folder, settingsPath, [&] {
        if (isDataFolder(folder))
            kept = Backup::make(folder, Backup::Occasion::Restore, true, settingsPath);
    });
    return kept;
}

} // namespace dv
