#include "commands/CheckCommand.h"

#include "data/CursorPause.h"
#include "data/Database.h"
#include "data/IniFile.h"

namespace dv {

CheckResult runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host)
{
    // A pending edit is posted before the row is remembered, so an inserted row is kept too.
    db.postPending();
    CursorPause pause(db.TableBase);
    const IniFile settings(iniPath);
    CheckResult result = CheckData(db, settings, false, host);
    pause.restore();
    return result;
}

} // namespace dv
