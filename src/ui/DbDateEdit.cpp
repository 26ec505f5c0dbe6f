#include "ui/DbDateEdit.h"

#include "ui/Icons.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QScreen>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace dv::ui {

DbDateEdit::DbDateEdit(QWidget *parent) : DbEdit(parent)
{
    setup();
}

DbDateEdit::DbDateEdit(DataSource *source, const std::string &fieldName, QWidget *parent)
    : DbEdit(parent)
{
    setup();
    bind(source, fieldName);
}

void DbDateEdit::setup()
{
    setInputMask(QStringLiteral("99.99.9999;_"));
    m_button = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    m_button->setToolTip(QStringLiteral("Календарь"));
    connect(m_button, &QAction::triggered, this, &DbDateEdit::showCalendar);
}

std::optional<Date> DbDateEdit::parse(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    QStringList clean;
    bool blank = true;
    for (const QString &p : parts) {
        QString digits;
        for (QChar ch : p) {
            if (ch.isDigit())
                digits.append(ch);
            else if (ch != QLatin1Char('_') && ch != QLatin1Char(' '))
                return std::nullopt;
        }
        if (!digits.isEmpty())
            blank = false;
        clean << digits;
    }
    if (blank)
        return Date{};
    if (clean.size() != 3 || clean[0].isEmpty() || clean[1].isEmpty() || clean[2].size() != 4)
        return std::nullopt;
    Date d{clean[2].toInt(), clean[1].toInt(), clean[0].toInt()};
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString DbDateEdit::textOfField(const Field &f) const
{
    const Date d = f.asDate();
    if (d.isNull())
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year, 4, 10, QLatin1Char('0'));
}

void DbDateEdit::writeField(Field &f, const QString &text)
{
    const auto d = parse(text);
    if (!d) {
        QString shown = text;
        shown.replace(QLatin1Char('_'), QLatin1Char(' '));
        throw DbError(QStringLiteral("«%1» — неверная дата (значение поля %2)")
                          .arg(shown.trimmed(), QString::fromStdString(f.name() + " таблицы " + f.table().tableName()))
                          .toStdString());
    }
    if (d->isNull())
        f.clear();
    else
        f.setAsDate(*d);
}

void DbDateEdit::keyPressEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Down && e->modifiers() == Qt::AltModifier)
        || (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier)) {
        showCalendar();
        e->accept();
        return;
    }
    DbEdit::keyPressEvent(e);
}

void DbDateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    if (!m_popup) {
        m_popup = new QWidget(this, Qt::Popup);
        auto *lay = new QVBoxLayout(m_popup);
        lay->setContentsMargins(1, 1, 1, 1);
        m_calendar = new QCalendarWidget(m_popup);
        m_calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setGridVisible(true);
        QTextCharFormat weekend;
        weekend.setForeground(QColor(128, 0, 0));   // maroon
        m_calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
        m_calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
        lay->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::activated, this, &DbDateEdit::picked);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DbDateEdit::picked);
    }
    const auto current = parse(displayText());
    QDate start = QDate::currentDate();
    if (current && !current->isNull())
        start = QDate(current->year, current->month, current->day);
    m_calendar->setSelectedDate(start);
    m_popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        if (at.y() + m_popup->height() > avail.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(avail.left(), at.x(), avail.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    m_calendar->setFocus();
}

void DbDateEdit::picked(const QDate &date)
{
    if (m_popup)
        m_popup->hide();
    setFocus(Qt::OtherFocusReason);
    if (!beginTyping())
        return;
    setText(date.toString(QStringLiteral("dd.MM.yyyy")));
    setCursorPosition(0);
}

} // namespace dv::ui
