// The command "Проверить" of the register window.
#pragma once

#include <string>

namespace dv {

struct Database;
class CommandHost;

namespace ui {
class Dialogs;
}

class TFormErrors;

/// N6Click: remembers the current certificate and suspends the register's display, runs the
/// data check with all rules, fills the errors window (emptied on every check) and either
/// reports that it passed (passedCheckText: whether anybody was marked) or shows the errors window; then returns to the
/// remembered row and resumes the display, also when the check fails with an engine error,
/// which reaches dialogs.error with the engine's text.
void runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host,
                     ui::Dialogs &dialogs, TFormErrors &errors);

} // namespace dv
