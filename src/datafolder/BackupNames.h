// The names of the backups in a folder's "backup" subfolder: when each was made, in what order.
#pragma once

#include <string>
#include <vector>

namespace dv::backupnames {

/// A backup's name as Backup::make gives it: "2026-12-18_22-15-30_pack.zip", and for a later one
/// made within the same second "2026-12-18_22-15-30_import-3.zip". The number is one sequence
/// across occasions, so within a second the names order the backups as they were made.
struct BackupName
{
    std::string stamp;      ///< "2026-12-18_22-15-30"
    std::string occasion;   ///< "pack"
    int sequence = 0;       ///< 0 for the first of its second
};

/// False when name is not one of ours.
bool parse(const std::string &name, BackupName &out);

/// The local time now as a name's stamp.
std::string stampNow();

/// The name for the next backup of this occasion made at stamp, after those dir holds.
std::string nextName(const std::string &dir, const std::string &stamp, const std::string &occasion);

/// The backups in dir, oldest first; with automaticOnly, not those of the occasion "copy".
std::vector<std::string> oldestFirst(const std::string &dir, bool automaticOnly);

/// Removes the oldest automatic backups beyond keep (never a copy the user asked for) and what
/// killed backups left in dir (their temporary folders, libzip's "NAME.zip.XXXXXX").
void prune(const std::string &dir, size_t keep);

} // namespace dv::backupnames
