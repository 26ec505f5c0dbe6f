// The command "Сформировать файл" of the register window.
#pragma once

#include "export/FileOps.h"

#include <string>

namespace dv {

struct Database;
class CommandHost;

namespace ui {
class Dialogs;
}

class TFormErrors;

/// N15Click: asks whether to write the file for all marked individuals; remembers the current
/// certificate and suspends the register's display; runs the data check for the file (the rules
/// apply when "Check" is on) and shows the errors window when it fails; warns when nobody is
/// marked; asks for a folder and writes the submission file there (through a temporary file
/// renamed over the final name when complete); advances "NFile" after a complete file when
/// "NFileA" is on; then the status bar (until the next command) and a message name the file and
/// its folder. Every failure reaches dialogs (the engine's or the file's text). Returns to
/// the remembered row and resumes the display on every exit.
/// When the chosen medium has no room for the new file beside an older one of its name, asks
/// whether the old file may go first. ops: the system calls the file is written with.
void runExportCommand(Database &db, const std::string &iniPath, CommandHost &host,
                      ui::Dialogs &dialogs, TFormErrors &errors, FileOps &ops = FileOps::system());

} // namespace dv
