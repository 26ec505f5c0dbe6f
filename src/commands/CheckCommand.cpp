#include "commands/CheckCommand.h"

#include "data/Database.h"
#include "data/IniFile.h"
#include "data/KeptView.h"

namespace dv {

CheckResult runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host)
{
    // A pending edit is posted before the row is remembered, so an inserted row is kept too.
    db.postPending();
    KeptView kept(db.TableBase);
    const IniFile settings(iniPath);
    CheckResult result = CheckData(db, settings, false, host);
    kept.restore();
    return result;
}

} // namespace dv
