// From a line of the errors window to its place: the certificate in the editor, or the settings.
#include "app/TFormMain.h"

#include "ui/Dialogs.h"
#include "app/Guarded.h"
#include "app/TFormNastr.h"

#include "check/CheckData.h"
#include "app/TFormErrors.h"
#include "editor/RulePlace.h"
#include "check/RuleTargets.h"
#include "editor/TFormSprav.h"

#include <QTimer>

#include <vector>

namespace dv {

namespace {

/// Makes the certificate with this ID current in the register's view; false when it is not
/// there (deleted, or not shown). Its rows come from the ID's index in the view's order, so the
/// first of them the view shows is the one a walk down the register would meet first.
bool goToCertificate(Table &t, long long id)
{
    const int fi = t.schema().fieldIndex("ID");
    if (fi < 0)
        return false;
    std::vector<uint32_t> records;
    t.recordsWithValue(fi, double(id), records);
    for (uint32_t rec : records)
        if (t.gotoBookmark(Bookmark{int64_t(rec)}))
            return true;
    return false;
}

/// Once the window's modal loop runs (after its show has placed the focus), shows the target.
void showWhenOpen(QWidget *window, const RuleTarget &target, int item)
{
    QTimer::singleShot(0, window, [window, target, item] { showRuleTarget(*window, target, item); });
}

} // namespace

void TFormMain::followFinding(const Finding &finding)
{
    const auto rule = ruleNamed(finding.rule);
    if (!rule)
        return;
    const RuleTarget target = findingTarget(*rule, finding.field);
    if (target.kind == TargetKind::Settings) {
        if (m_nastr) {
            showWhenOpen(m_nastr, target, -1);
            N12Click();
            backToErrors();
        }
        return;
    }
    Table &t = m_db.TableBase;
    if (!m_sprav || !tablesOpen(t))
        return;
    bool found = false;
    if (!guarded([&] {
            m_db.postPending();
            found = goToCertificate(t, finding.id);
        }))
        return;
    if (!found) {
        ui::appDialogs().warn(QStringLiteral("Справка не найдена: она удалена или не показана в реестре."));
        return;
    }
    showWhenOpen(m_sprav, target, finding.item);
    openEditor();
    backToErrors();
}

void TFormMain::backToErrors()
{
    // The user came from the list and goes on with its next line.
    if (m_errors && m_errors->isVisible())
        m_errors->showErrors();
}

} // namespace dv
