#include "check/CheckCommand.h"

#include "check/CheckData.h"
#include "data/CursorPause.h"
#include "data/Database.h"
#include "ui/Dialogs.h"
#include "data/IniFile.h"
#include "check/TFormErrors.h"

#include <exception>

namespace dv {

void runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host,
                     ui::Dialogs &dialogs, TFormErrors &errors)
{
    try {
        // A pending edit is posted before the row is remembered, so an inserted row is kept too.
        db.postPending();
        CursorPause pause(db.TableBase);
        errors.clear();
        const IniFile settings(iniPath);
        const CheckResult result = CheckData(db, settings, false, host);
        errors.setLines(result.findings);
        if (result.passed)
            dialogs.inform(QStringLiteral("Результат"), QString::fromUtf8(passedCheckText(result)));
        else
            errors.showErrors();
        pause.restore();
    } catch (const std::exception &e) {
        // The pause has put the register back by now.
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

} // namespace dv
