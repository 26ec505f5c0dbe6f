// Backups of a data folder: its nine tables in one zip archive.
#pragma once

#include "DataFolder.h"

#include <string>
#include <vector>

namespace dv {

/// A backup that could not be made or restored; nothing was changed.
class BackupError : public FolderError
{
public:
    using FolderError::FolderError;
};

/// Another program (another copy of ours, say) holds the folder's tables.
class FolderBusyError : public BackupError
{
public:
    using BackupError::BackupError;
};

/// The nine tables of a data folder copied byte for byte into a zip archive (libzip), and put
/// back from one. Automatic backups go to the folder's "backup" subfolder, named by date, time
/// and occasion ("2026-12-18_22-15-30_pack.zip"); the last kBackupsKept of the automatic ones
/// are kept, and every copy the user asked for ("…_copy.zip").
/// An archive is written under a temporary name and renamed when complete, so a backup on disk
/// is always whole.
class Backup
{
public:
    /// Why a backup is made: the last word of its name.
    enum class Occasion { Copy, Pack, Rebuild, Restore, Import };
    static constexpr int kBackupsKept = 10;

    /// Copies the tables of folder into folder/backup/<date>_<time>_<occasion>.zip, removes the
    /// oldest automatic backups beyond kBackupsKept (never a Copy) and returns the archive's path. tablesHeldByCaller:
    /// the caller has the tables open for writing (and nothing else writes them); otherwise they
    /// are locked for reading while they are copied, and a folder another program holds is
    /// refused. Throws BackupError.
    static std::string make(const std::string &folder, Occasion occasion = Occasion::Copy,
                            bool tablesHeldByCaller = false);
    /// Copies the tables of folder into the archive zipPath (replaced when it exists).
    static void write(const std::string &folder, const std::string &zipPath, bool tablesHeldByCaller = false);
    /// Replaces the tables of folder (created when missing) by those of the archive, byte for
    /// byte. The archive is checked whole first (the nine tables and nothing else, every entry
    /// complete and matching its checksum): a foreign or damaged archive changes nothing. The
    /// folder's tables must not be open, here or in another program. Throws BackupError.
    static void restore(const std::string &zipPath, const std::string &folder);
    /// Checks an archive as restore() does, without writing anything. Throws BackupError.
    static void verify(const std::string &zipPath);
    /// The backups in folder/backup, newest first.
    static std::vector<std::string> list(const std::string &folder);
    /// The folder's "backup" subfolder.
    static std::string backupFolder(const std::string &folder);
};

} // namespace dv
