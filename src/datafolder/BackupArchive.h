// Reading a backup archive: what is in it, checked before anything is taken from it.
#pragma once

#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dv::backuparchive {

/// The settings file's name inside a backup.
constexpr const char *kSettingsEntry = "Dorvesta.ini";
/// The comment of the settings entry when it was the folder's own settings file.
constexpr const char *kOwnSettings = "folder";

/// An archive opened for reading and found to be a backup of ours: the entry of each of the nine
/// tables (opening order) and their declared sizes, and the settings file's entry when it holds
/// one (backups of earlier versions do not).
struct Archive
{
    zip_t *za = nullptr;
    std::string path;
    std::vector<zip_int64_t> table;
    std::vector<uint64_t> size;
    zip_int64_t settings = -1;
    uint64_t settingsSize = 0;
    bool ownSettings = false;   ///< the settings file was the folder's own
    uint64_t totalSize = 0;   ///< of every entry, as declared
    ~Archive();
};

/// Opens and checks an archive: the nine tables each once and at most the settings file beside
/// them, every entry a plain file (no link, device or folder, not encrypted), each table's header
/// that of its own table (the schema's fields) with a size its record count says. Throws
/// BackupError ending in "Таблицы не изменены".
void open(const std::string &zipPath, Archive &a);
/// Reads every entry through, checking each against its checksum and declared size.
void readThrough(Archive &a);
/// Copies an entry into the new file target (synced), never more bytes than it declares.
/// Throws BackupError (target removed).
void extract(Archive &a, zip_int64_t entry, const std::string &target);

std::string zipErrorText(zip_error_t *e);
std::string zipOpenErrorText(int code);

} // namespace dv::backuparchive
