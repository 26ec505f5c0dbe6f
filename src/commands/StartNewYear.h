// "Сервис" → "Папка данных…" → "Новый год…" and dorvesta-tool new-year: the next year's data
// folder from an old one.
#pragma once

#include "datafolder/NewYear.h"

#include <string>

namespace dv {

struct Database;

/// A folder whose tables nothing here holds: they are opened for reading only (shared locks; the
/// old folder is never written) and carried over into target (carryOverYear) with the settings
/// file oldSettings. Throws FolderError or the engine's DbError.
NewYearResult newYearFromClosedFolder(const std::string &oldFolder, const std::string &oldSettings,
                                      const std::string &target);

/// The register window's folder, its tables open in db and saved by the caller: carried over
/// from those tables, whose current row and order come back afterwards. Throws FolderError.
NewYearResult newYearFromOpenFolder(Database &db, const std::string &folder, const std::string &settingsPath,
                                    const std::string &target);

} // namespace dv
