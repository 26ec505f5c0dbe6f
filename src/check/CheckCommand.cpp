#include "CheckCommand.h"

#include "CheckData.h"
#include "CursorPause.h"
#include "Database.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "TFormErrors.h"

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
