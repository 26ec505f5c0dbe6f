#pragma once

#include "export/Clock.h"
#include "export/FileOps.h"

#include <functional>
#include <string>

namespace dv {

struct Database;
class ByteSink;
class CommandHost;
class IniFile;
struct ExportSettings;

/// A submission file that does not fit beside the older file of its name on the medium.
struct NoRoom
{
    std::string path;                   ///< the file
    unsigned long long needed = 0;      ///< bytes of the new file
    unsigned long long available = 0;   ///< bytes free on the medium
    unsigned long long oldSize = 0;     ///< bytes of the older file, freed when it goes first
};

/// Asked whether the older file may go first to make room for the new one; true: remove it and
/// write the new file in its place.
using ReplaceOldFirst = std::function<bool(const NoRoom &)>;

/// "нужно N байт, свободно M байт" and what the older file holds, in UTF-8.
std::string noRoomText(const NoRoom &room);

/// What "Сформировать файл" does once the check has passed with marked individuals and the
/// folder is chosen: reads the settings, builds the file name (digits only), shows "Формирование
/// файла . . .", writes the file under the wait cursor through a temporary file that is renamed
/// over the final name when complete, then advances "NFile" when "NFileA" is on. On any failure
/// throws ExportError naming the file; no file of the final name is then touched and "NFile"
/// stays. folder is a file-system path. Returns the path of the file written.
/// When the medium has no room for the new file beside an older one of its name (the temporary
/// copy and the old file must fit together), replaceOld is asked; when it agrees the older
/// file is removed and the new one written in its place. Without it, or when it declines, the
/// error says how many bytes were needed and how many are free.
std::string exportSubmissionFile(Database &db, IniFile &ini, const std::string &folder, int documents,
                                 CommandHost &host, const Clock &clock = systemClock,
                                 FileOps &ops = FileOps::system(), const ReplaceOldFirst &replaceOld = {});

/// Advances "NFile" after the file at path was put in place, when "NFileA" is on and the folder
/// is not open for viewing; ExportError naming the file when the settings file cannot be written.
void advanceFileNumber(const Database &db, IniFile &ini, const ExportSettings &settings, const std::string &path);

/// The same bytes into sink, changing no setting (the file name is still checked).
void exportSubmissionBytes(Database &db, const IniFile &ini, int documents, ByteSink &sink,
                           const Clock &clock = systemClock);

} // namespace dv
