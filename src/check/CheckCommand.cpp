#include "CheckCommand.h"

#include "CheckData.h"
#include "Database.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "TFormErrors.h"

#include <exception>

namespace dv {

namespace {

/// Remembers the current certificate and suspends the register's display; restore() goes back
/// to the row and resumes the display, which makes the register re-filter the line tables.
class RegisterPause
{
public:
    explicit RegisterPause(Table &base) : m_base(base), m_row(base.getBookmark())
    {
        m_base.disableControls();
    }
    ~RegisterPause()
    {
        try {
            restore();
        } catch (...) {
            // Unwinding from the check's own error, which is the one reported.
        }
    }
    RegisterPause(const RegisterPause &) = delete;
    RegisterPause &operator=(const RegisterPause &) = delete;

    void restore()
    {
        if (m_done)
            return;
        m_done = true;
        try {
            if (m_row.isValid())
                m_base.gotoBookmark(m_row);
        } catch (...) {
            m_base.enableControls();
            throw;
        }
        m_base.enableControls();
    }

private:
    Table &m_base;
    Bookmark m_row;
    bool m_done = false;
};

} // namespace

void runCheckCommand(Database &db, const std::string &iniPath, CommandHost &host,
                     ui::Dialogs &dialogs, TFormErrors &errors)
{
    try {
        // A pending edit is posted before the row is remembered, so an inserted row is kept too.
        for (Table *t : {&db.TableBase, &db.TableDohod, &db.TableVychet})
            t->checkBrowseMode();
        RegisterPause pause(db.TableBase);
        errors.clear();
        const IniFile settings(iniPath);
        const CheckResult result = CheckData(db, settings, false, host);
        errors.setLines(result.findings);
        if (result.passed)
            dialogs.inform(QStringLiteral("Результат"), QStringLiteral("Ошибки в сведениях не обнаружены."));
        else
            errors.showErrors();
        pause.restore();
    } catch (const std::exception &e) {
        // The pause has put the register back by now.
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

} // namespace dv
