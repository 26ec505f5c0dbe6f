// "Сервис" → "Восстановить…" and dorvesta-tool restore: the tables of a data folder from a backup.
#pragma once

#include <string>

namespace dv {

/// Replaces the nine tables of folder (created when missing) and its settings file by those of
/// the archive zipPath, all nine as one (Backup::restore). Once what the archive brings is
/// checked, the tables it replaces are kept in a backup of their own first; a restore without
/// that copy does not start. Returns that backup's path, empty when the folder held no tables.
/// The folder's tables must not be open. Throws BackupError; nothing is changed unless it returns.
std::string restoreFolder(const std::string &zipPath, const std::string &folder, const std::string &settingsPath);

} // namespace dv
