// "Проверить": the data check over the general settings and the marked certificates.
#pragma once

#include "check/CheckData.h"

#include <string>

namespace dv {

struct Database;
class CommandHost;

/// Posts a pending edit, remembers the register's current row and suspends its display, runs the
/// data check with all rules (settings from iniPath), then returns to the row and resumes the
/// display, also when the check throws (an engine error, passed on). The caller shows the
/// findings, or passedCheckText(result) when there is none.
CheckResult runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host);

} // namespace dv
