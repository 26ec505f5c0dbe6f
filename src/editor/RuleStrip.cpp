#include "editor/RuleStrip.h"

#include "data/Codepage.h"
#include "data/Database.h"
#include "certificate/FilledLines.h"
#include "editor/RulePlace.h"
#include "check/RuleTargets.h"

#include <QTimer>

#include <algorithm>

namespace dv {

namespace {

const char *const kMonths[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

/// "R21: значение реквизита ... (строка 3)": the rule's own text after its ": ", and where.
QString lineOf(const Finding &f)
{
    const auto rule = ruleNamed(f.rule);
    std::string text = f.line;
    if (rule && !f.field.empty()) {
        const char *caption = fieldCaption(*rule, f.field);
        text = ruleText(*rule, caption ? cp::cp1251FromUtf8Lossy(caption) : f.field);
    } else if (rule) {
        text = ruleText(*rule);
    }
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
        if (a[i].rule != b[i].rule || a[i].item != b[i].item || a[i].line != b[i].line || a[i].field != b[i].field)
            return false;
    return true;
}

/// The lines of a certificate the form has no slot for: where to find the first of them.
struct LeftOut
{
    const char *kind;   ///< "доходов", "вычетов"
    int filled;
    int first;
    RuleTarget target;
};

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

RuleStrip::~RuleStrip() = default;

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
    FilledLineCount filled;
    try {
        found = CheckCertificate(m_db, &filled);
    } catch (const std::exception &) {
        // The strip is an aid: an engine error here shows where the user acts next, not here.
        return;
    }
    if (!found)
        return;
    // After the rules: the lines the printed form leaves out. They keep no file from being
    // written, so they are no finding of the check.
    std::vector<Note> notes;
    const LeftOut leftOut[] = {
        {"доходов", filled.income, filled.firstIncomeLeftOut, {TargetKind::IncomeLine, 1, "KD"}},
        {"вычетов", filled.deductions, filled.firstDeductionLeftOut, {TargetKind::DeductionLine, 2, "KOD"}},
    };
    for (const LeftOut &l : leftOut)
        if (l.filled > kFormLineSlots)
            notes.push_back({QStringLiteral("Печать: на бланке справки %1 строк %2, заполнено %3; строки после "
                                            "восьмой не будут напечатаны")
                                 .arg(kFormLineSlots)
                                 .arg(QString::fromUtf8(l.kind))
                                 .arg(l.filled),
                             l.target, l.first});
    const bool sameNotes = notes.size() == m_notes.size()
                           && std::equal(notes.begin(), notes.end(), m_notes.begin(),
                                         [](const Note &a, const Note &b) { return a.text == b.text && a.item == b.item; });
    if (sameNotes && sameFindings(*found, m_findings))
        return;
    m_findings = std::move(*found);
    m_notes = std::move(notes);
    clear();
    for (const Finding &f : m_findings) {
        auto *item = new QListWidgetItem(lineOf(f), this);
        item->setToolTip(item->text());
    }
    for (const Note &n : m_notes) {
        auto *item = new QListWidgetItem(n.text, this);
        item->setToolTip(n.text);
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
    if (row >= int(m_findings.size()) && row < int(m_findings.size() + m_notes.size())) {
        const Note n = m_notes[size_t(row) - m_findings.size()];
        showRuleTarget(*window(), n.target, n.item);
        return;
    }
    if (row < 0 || row >= int(m_findings.size()))
        return;
    const Finding f = m_findings[size_t(row)];
    if (const auto rule = ruleNamed(f.rule))
        showRuleTarget(*window(), findingTarget(*rule, f.field), f.item);
}

} // namespace dv
