// The errors window of the data check.
#pragma once

#include "check/CheckData.h"
#include "data/DataSource.h"

#include <QStringList>
#include <QWidget>

#include <set>
#include <vector>

class QPlainTextEdit;

namespace dv {

/// "Ошибки при проверке данных": one read-only memo with the check's lines. Created once for the
/// run, shown non-modal; closing it only hides it.
///
/// A line of a certificate's finding can be followed (double click, or Enter on the line the
/// memo's cursor is on): the window asks for it with followRequested and keeps its list. Once
/// the window watches the tables, the lines of a certificate edited since the check are drawn
/// dimmed; their text stays as it is. Once the tables the check read are closed, or read anew
/// (another folder, a restore, a rebuild or pack), the list belongs to data no longer open: all
/// its lines are dimmed and none is followed, since its IDs may now name other certificates.
class TFormErrors : public QWidget
{
    Q_OBJECT

public:
    explicit TFormErrors(QWidget *parent = nullptr);
    ~TFormErrors() override;

    /// Replaces the memo's contents with one line per finding.
    void setLines(const std::vector<Finding> &findings);
    void clear();
    /// The memo's lines (UTF-8 texts), empty when there is none.
    QStringList lines() const;
    /// Shows the window, or brings it to the front when it is already open.
    void showErrors();

    /// Follows the edits of the certificates and their lines (the register's data sources); db
    /// must outlive the window or be let go with watch(nullptr).
    void watch(Database *db);
    /// The finding of a memo line (0-based), nullptr past the end.
    const Finding *findingAt(int line) const;
    /// The line's certificate has been edited since the check.
    bool isEdited(int line) const;
    /// The list was made from tables that have been closed or read anew since (never while no
    /// tables are watched).
    bool isStale() const;
    /// Asks to follow the finding of a memo line, as a double click on it does; a line of a
    /// stale list is refused with a message instead.
    void followLine(int line);

    QPlainTextEdit *Memo = nullptr;

signals:
    /// The user asked to be taken to the place of this finding.
    void followRequested(const dv::Finding &finding);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_placed = false;
    std::vector<Finding> m_findings;
    std::set<long long> m_listed;       ///< certificates the list has lines of
    std::set<long long> m_edited;       ///< of those, the ones edited since the check
    Database *m_db = nullptr;
    Subscription m_subscriptions[3];
    uint64_t m_listReading = 0;         ///< the certificates table's reading the list came from
    bool m_shownStale = false;

    void certificateEdited();
    void showMarks();
    void tablesChanged();
};

} // namespace dv
