/*
 * Both ways end in carryOverYear and differ in who holds the tables: one opens them in a Database
 * of its own, the other uses the caller's.
 */
#include "commands/StartNewYear.h"

#include "data/Database.h"

namespace dv {

NewYearResult newYearFromClosedFolder(const std::string &oldFolder, const std::string &oldSettings,
                                      const std::string &target)
{
    Database db;
    db.setDirectory(oldFolder);
    for (Table *t : db.all())
        t->openReadOnly();
    // Held in a variable so that the tables are closed before the result is returned.
    NewYearResult r = carryOverYear(db.TableBase, oldFolder, oldSettings, target);
    db.closeAll();
    return r;
}

NewYearResult newYearFromOpenFolder(Database &db, const std::string &folder, const std::string &settingsPath,
                                    const std::string &target)
{
    return carryOverYear(db.TableBase, folder, settingsPath, target);
}

} // namespace dv
