// The strip under the editor's pages: what the check's rules say about the certificate on screen.
#pragma once

#include "check/CheckData.h"
#include "check/RuleTargets.h"
#include "data/DataSource.h"

#include <QListWidget>

#include <vector>

namespace dv {

struct Database;

/// Lists the findings of the individual rules (CheckCertificate, the check's own rules) for the
/// certificates table's current row, one a line without the name prefix; empty when it passes.
/// Refreshed, after the event that caused it, when a field of the certificate or of its lines is
/// written (a box written when it is left, a check box ticked) and when the current certificate
/// changes; while a line or reference row is being edited the list waits for its post. A click
/// on a line puts the focus into its field. It never takes the focus itself. After the findings
/// it says when the printed form has no slot for some filled lines (the first of them is where
/// a click leads).
class RuleStrip : public QListWidget
{
    Q_OBJECT
public:
    RuleStrip(Database &db, QWidget *parent = nullptr);
    ~RuleStrip() override;

    /// The findings shown now.
    const std::vector<Finding> &findings() const { return m_findings; }
    /// What the strip says after the findings: lines of the printed form, and where they lead.
    struct Note
    {
        QString text;
        RuleTarget target;
        int item;
    };
    const std::vector<Note> &notes() const { return m_notes; }
    /// Runs the rules now (what a scheduled refresh does).
    void refresh();

protected:
    void showEvent(QShowEvent *e) override;

private:
    Database &m_db;
    std::vector<Finding> m_findings;
    std::vector<Note> m_notes;
    Subscription m_subscriptions[3];
    bool m_scheduled = false;

    void schedule();
    void follow(QListWidgetItem *item);
};

} // namespace dv
