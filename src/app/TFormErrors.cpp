#include "app/TFormErrors.h"

#include "ui/OuterSize.h"
#include "ui/ShownAgain.h"

#include "data/Codepage.h"
#include "data/Database.h"
#include "ui/Dialogs.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace dv {

namespace {
const QSize kOuterSize(583, 348);
const std::string kMarkField = "MARK";
}

TFormErrors::TFormErrors(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormErrors"));
    ui::keepPlacementWhenShownAgain(this);
    setWindowTitle(QStringLiteral("Ошибки при проверке данных"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(kOuterSize);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    // The cursor walks the lines by keys, so that Enter can follow the line it is on.
    Memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->installEventFilter(this);
    Memo->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

TFormErrors::~TFormErrors() { watch(nullptr); }

void TFormErrors::setLines(const std::vector<Finding> &findings)
{
    m_findings = findings;
    m_listReading = m_db ? m_db->TableBase.loadSerial() : 0;
    m_edited.clear();
    m_listed.clear();
    for (const Finding &f : findings)
        if (f.id != 0)
            m_listed.insert(f.id);
    QStringList text;
    text.reserve(qsizetype(findings.size()));
    for (const Finding &f : findings)
        text.append(QString::fromUtf8(cp::utf8From1251(f.line)));
    Memo->setPlainText(text.join(QLatin1Char('\n')));
    showMarks();
}

void TFormErrors::clear()
{
    m_findings.clear();
    m_edited.clear();
    m_listed.clear();
    Memo->clear();
    showMarks();
}

QStringList TFormErrors::lines() const
{
    const QString text = Memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFormErrors::showErrors()
{
    show();
    raise();
    activateWindow();
}

const Finding *TFormErrors::findingAt(int line) const
{
    return line >= 0 && line < int(m_findings.size()) ? &m_findings[size_t(line)] : nullptr;
}

bool TFormErrors::isEdited(int line) const
{
    const Finding *f = findingAt(line);
    return f && f->id != 0 && m_edited.count(f->id) > 0;
}

bool TFormErrors::isStale() const
{
    return m_db && !m_findings.empty() && m_db->TableBase.loadSerial() != m_listReading;
}

void TFormErrors::followLine(int line)
{
    const Finding *f = findingAt(line);
    if (!f)
        return;
    if (isStale()) {
        ui::appDialogs().warn(QStringLiteral("Список ошибок составлен по таблицам, которые с тех пор были закрыты "
                                             "или открыты заново (другая папка данных, восстановление). "
                                             "Выполните проверку данных снова."));
        return;
    }
    emit followRequested(*f);
}

void TFormErrors::tablesChanged()
{
    if (isStale() != m_shownStale)
        showMarks();
}

void TFormErrors::watch(Database *db)
{
    for (Subscription &s : m_subscriptions)
        s.reset();
    m_db = db;
    m_listReading = m_db ? m_db->TableBase.loadSerial() : 0;
    if (!m_db)
        return;
    // A written field is an edit of the certificate on screen (the line tables show its lines);
    // the mark is the register's, not the certificate's.
    auto onData = [this](DataEvent e, const Field *field) {
        if (e == DataEvent::StateChange)
            tablesChanged();
        else if (e == DataEvent::FieldChange && !(field && field->name() == kMarkField))
            certificateEdited();
    };
    m_subscriptions[0] = m_db->SourceBase.subscribe(onData);
    m_subscriptions[1] = m_db->SourceDohod.subscribe(onData);
    m_subscriptions[2] = m_db->SourceVychet.subscribe(onData);
}

void TFormErrors::certificateEdited()
{
    Table &base = m_db->TableBase;
    if (m_findings.empty() || !base.isOpen() || !base.currentRecord())
        return;
    const long long id = std::llround(base.fieldByName("ID").asFloat());
    if (m_listed.count(id) && m_edited.insert(id).second)
        showMarks();
}

void TFormErrors::showMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    QTextEdit::ExtraSelection mark;
    mark.format.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    mark.format.setFontItalic(true);
    m_shownStale = isStale();
    QTextBlock block = Memo->document()->firstBlock();
    for (int line = 0; block.isValid(); block = block.next(), ++line) {
        if (!m_shownStale && !isEdited(line))
            continue;
        mark.cursor = QTextCursor(block);
        mark.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        marks.append(mark);
    }
    Memo->setExtraSelections(marks);
}

bool TFormErrors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *e = static_cast<QMouseEvent *>(event);
        followLine(Memo->cursorForPosition(e->position().toPoint()).blockNumber());
        return true;
    }
    if (watched == Memo && event->type() == QEvent::KeyPress) {
        const auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            followLine(Memo->textCursor().blockNumber());
            return true;
        }
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormErrors::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The outer size includes the frame, which is known only once the window manager has framed
    // the window.
    ui::placeOuter(this, kOuterSize);
}

} // namespace dv
