#include "RuleStrip.h"

#include "Codepage.h"
#include "Database.h"
#include "RulePlace.h"
#include "RuleTargets.h"

#include <QTimer>

namespace dv {

namespace {

const char *const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

/// "R21: значение реквизита ... (строка 3)": the rule's own text after its ": ", and where.
QString lineOf(const Finding &f)
{
    const auto rule = ruleNamed(f.rule);
    std::string text = rule ? ruleText(*rule) : f.line;
    if (text.rfind(": ", 0) == 0)
        text.erase(0, 2);
    QString line = QString::fromLatin1(f.rule.c_str()) + QStringLiteral(": ")
                   + QString::fromUtf8(cp::utf8From1251(text));
    if (f.item >= 0 && rule) {
        const TargetKind kind = ruleTarget(*rule).kind;
        if (kind == TargetKind::MonthFlag && f.item < 12)
            line += QStringLiteral(" (") + QString::fromUtf8(kMonths[f.item]) + QLatin1Char(')');
        else if (kind == TargetKind::IncomeLine || kind == TargetKind::DeductionLine)
            line += QStringLiteral(" (строка %1)").arg(f.item + 1);
    }
    return line;
}

bool sameFindings(const std::vector<Finding> &a, const std::vector<Finding> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].rule != b[i].rule || a[i].item != b[i].item || a[i].line != b[i].line)
            return false;
    return true;
}

} // namespace

RuleStrip::RuleStrip(Database &db, QWidget *parent) : QListWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("RuleStrip"));
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    // A long message wraps rather than hiding its end behind a horizontal scroll bar.
    setWordWrap(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setToolTip(QStringLiteral("Ошибки справки по правилам проверки; щелчок ведет к полю"));
    setFixedHeight(3 * fontMetrics().height() + 2 * frameWidth() + 4);
    connect(this, &QListWidget::itemClicked, this, &RuleStrip::follow);

    // Moving between lines changes nothing the rules read; every other change may.
    auto certificate = [this](DataEvent, const Field *) { schedule(); };
    auto lines = [this](DataEvent e, const Field *) {
        if (e != DataEvent::RecordChange && e != DataEvent::UpdateData)
            schedule();
    };
    m_subscriptions[0] = m_db.SourceBase.subscribe(certificate);
    m_subscriptions[1] = m_db.SourceDohod.subscribe(lines);
    m_subscriptions[2] = m_db.SourceVychet.subscribe(lines);
}

RuleStrip::~RuleStrip()
{
    m_db.SourceBase.unsubscribe(m_subscriptions[0]);
    m_db.SourceDohod.unsubscribe(m_subscriptions[1]);
    m_db.SourceVychet.unsubscribe(m_subscriptions[2]);
}

void RuleStrip::schedule()
{
    if (m_scheduled || !isVisible())
        return;
    // After the event under way: the register re-filters the lines on a move, a box finishes
    // writing its text.
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (isVisible())
            refresh();
    });
}

void RuleStrip::refresh()
{
    std::optional<std::vector<Finding>> found;
    try {
        found = CheckCertificate(m_db);
    } catch (const std::exception &) {
        // The strip is an aid: an engine error here shows where the user acts next, not here.
        return;
    }
    if (!found || sameFindings(*found, m_findings))
        return;
    m_findings = std::move(*found);
    clear();
    for (const Finding &f : m_findings) {
        auto *item = new QListWidgetItem(lineOf(f), this);
        item->setToolTip(item->text());
    }
}

void RuleStrip::showEvent(QShowEvent *e)
{
    QListWidget::showEvent(e);
    schedule();
}

void RuleStrip::follow(QListWidgetItem *item)
{
    const int row = this->row(item);
    if (row < 0 || row >= int(m_findings.size()))
        return;
    const Finding f = m_findings[size_t(row)];
    if (const auto rule = ruleNamed(f.rule))
        showRuleTarget(*window(), ruleTarget(*rule), f.item);
}

} // namespace dv
