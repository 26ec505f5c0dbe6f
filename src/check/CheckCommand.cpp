#include "check/CheckCommand.h"

#include "check/CheckData.h"
#include "data/Database.h"
#include "ui/Dialogs.h"
#include "data/IniFile.h"
#include "data/KeptView.h"
#include "check/TFormErrors.h"

#include <exception>

namespace dv {

void runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host,
                     ui::Dialogs &dialogs, TFormErrors &errors)
{
    try {
        // A pending edit is posted before the row is remembered, so an inserted row is kept too.
        db.postPending();
        KeptView kept(db.TableBase);
        errors.clear();
        const IniFile settings(iniPath);
        const CheckResult result = CheckData(db, settings, false, host);
        errors.setLines(result.findings);
        if (result.passed)
            dialogs.inform(QStringLiteral("Результат"), QString::fromUtf8(passedCheckText(result)));
        else
            errors.showErrors();
        kept.restore();
    } catch (const std::exception &e) {
        // The register is back as it was by now.
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

} // namespace dv
