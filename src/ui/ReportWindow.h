#pragma once

#include <QDialog>
#include <QString>

class QPlainTextEdit;

namespace dv::ui {

/// A modal window that shows a report of many lines (read-only, scrolled, selectable) and either
/// asks to go on (its accept button and "Отмена") or only informs ("Закрыть").
/// Object names for tests: "ReportText", "BtnAccept", "BtnCancel".
class ReportWindow : public QDialog
{
public:
    ReportWindow(QWidget *parent, const QString &caption, const QString &text, const QString &acceptText);

    /// Shows the window modally: true only when the accept button was pressed.
    static bool ask(QWidget *parent, const QString &caption, const QString &text, const QString &acceptText);

    QPlainTextEdit *textBox() const { return m_text; }

private:
    QPlainTextEdit *m_text = nullptr;
};

} // namespace dv::ui
