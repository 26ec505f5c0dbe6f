// From a line of the errors window to its place: the certificate in the editor, or the settings.
#include "TFormMain.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "TFormNastr.h"

#include "check/CheckData.h"
#include "check/TFormErrors.h"
#include "check/RulePlace.h"
#include "check/RuleTargets.h"
#include "editor/TFormSprav.h"

#include <QTimer>

#include <charconv>

namespace dv {

namespace {

/// The position of the certificate with this ID in the register's view, -1 when it is not there.
int positionOfCertificate(Table &t, long long id)
{
    const int fi = t.schema().fieldIndex("ID");
    const int n = t.recordCount();
    for (int pos = 0; fi >= 0 && pos < n; ++pos) {
        const std::string text = t.displayTextAt(pos, fi);
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size() && value == id)
            return pos;
    }
    return -1;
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
    const RuleTarget &target = ruleTarget(*rule);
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
            const int pos = positionOfCertificate(t, finding.id);
            if (pos >= 0) {
                t.setPosition(pos);
                found = true;
            }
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
