// Backups of a data folder: its nine tables in one zip archive.
#pragma once

#include "datafolder/DataFolder.h"

#include <functional>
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

/// The nine tables of a data folder and its settings file copied byte for byte into a zip archive
/// (libzip), and put back from one. Automatic backups go to the folder's "backup" subfolder, named
/// by date, time and occasion ("2026-12-18_22-15-30_pack.zip", a later one of the same second
/// "…_import-3.zip"); the last kBackupsKept of the automatic ones are kept, and every copy the user
/// asked for ("…_copy.zip").
/// An archive is written in a hidden temporary folder beside it and renamed into place when
/// complete, so a backup on disk is always whole and what a killed one left is cleared as every
/// other temporary is.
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
    /// refused. settingsPath: the settings file the folder uses, kept in the archive too (none
    /// when empty or missing). Throws BackupError.
    static std::string make(const std::string &folder, Occasion occasion = Occasion::Copy,
                            bool tablesHeldByCaller = false, const std::string &settingsPath = {});
    /// Copies the tables of folder (and the settings file, when given) into the archive zipPath
    /// (replaced when it exists).
    static void write(const std::string &folder, const std::string &zipPath, bool tablesHeldByCaller = false,
                      const std::string &settingsPath = {});
    /// Replaces the tables of folder (created when missing) by those of the archive, byte for
    /// byte, all nine as one: the archive is checked (verify), every table is taken out into a
    /// hidden folder beside them, opened there as the table of its name and synced; then the swap
    /// is recorded (FolderTransaction) and done, and a swap cut short is finished at the next open.
    /// A step that fails puts the previous nine back. With settingsPath and a settings file in the
    /// archive, that file replaces settingsPath too, but NFile and LastID keep the higher of the
    /// current and the restored value and ShutDown its current one. beforeSwap, when given, runs
    /// once everything is checked and before the first table is replaced (a backup of the tables
    /// being replaced); what it throws stops the restore. The folder's tables must not be open,
    /// here or in another program. Throws BackupError; nothing is changed unless it returns.
    static void restore(const std::string &zipPath, const std::string &folder, const std::string &settingsPath = {},
                        const std::function<void()> &beforeSwap = {});
    /// Checks an archive as restore() does before it takes anything out, without writing: the
    /// nine tables (and at most the settings file), each a plain file whose header is that of
    /// its table with the size its record count says, every entry complete and matching its
    /// checksum. Throws BackupError.
    static void verify(const std::string &zipPath);
    /// The backups in folder/backup, newest first.
    static std::vector<std::string> list(const std::string &folder);
    /// The folder's "backup" subfolder.
    static std::string backupFolder(const std::string &folder);
};

} // namespace dv
