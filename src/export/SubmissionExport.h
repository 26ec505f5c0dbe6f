#pragma once

#include "Clock.h"
#include "FileOps.h"

#include <string>

namespace dv {

struct Database;
class ByteSink;
class CommandHost;
class IniFile;

/// What "Сформировать файл" does once the check has passed with marked individuals and the
/// folder is chosen: reads the settings, builds the file name (digits only), shows "Формирование
/// файла . . .", writes the file under the wait cursor through a temporary file that is renamed
/// over the final name when complete, then advances "NFile" when "NFileA" is on. On any failure
/// throws ExportError naming the file; no file of the final name is then touched and "NFile"
/// stays. folder is a file-system path. Returns the path of the file written.
std::string exportSubmissionFile(Database &db, IniFile &ini, const std::string &folder, int documents,
                                 CommandHost &host, const Clock &clock = systemClock,
                                 FileOps &ops = FileOps::system());

/// The same bytes into sink, changing no setting (the file name is still checked).
void exportSubmissionBytes(Database &db, const IniFile &ini, int documents, ByteSink &sink,
                           const Clock &clock = systemClock);

} // namespace dv
