// A bound date box that can be blank: a masked "DD.MM.YYYY" box with a calendar drop-down.
#pragma once

#include "ui/DbEdit.h"

#include <optional>

class QAction;
class QCalendarWidget;
class QDate;

namespace dv::ui {

/// The date is typed over the mask "__.__.____" (four-digit years) or picked in the calendar
/// (weekends drawn in maroon). The typed text is checked when the box is left or the row is
/// posted: an empty mask clears the field, an impossible date is refused with a message and the
/// focus stays in the box.
class DbDateEdit : public DbEdit
{
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    DbDateEdit(DataSource *source, const std::string &fieldName, QWidget *parent = nullptr);

    /// The calendar drop-down (opened by the button, Alt+Down or F4).
    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }

    /// The date of a text as the box shows it: nothing when it is not a date; the null Date
    /// when it is blank.
    static std::optional<Date> parse(const QString &text);

protected:
    QString textOfField(const Field &f) const override;
    void writeField(Field &f, const QString &text) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QAction *m_button = nullptr;
    QWidget *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    void setup();
    void picked(const QDate &date);
};

} // namespace dv::ui
