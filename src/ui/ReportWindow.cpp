#include "ui/ReportWindow.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv::ui {

ReportWindow::ReportWindow(QWidget *parent, const QString &caption, const QString &text, const QString &acceptText)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("ReportText"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(text);
    layout->addWidget(m_text);

    auto *buttons = new QDialogButtonBox(this);
    if (acceptText.isEmpty()) {
        QPushButton *close = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("BtnCancel"));
        close->setDefault(true);
    } else {
        QPushButton *accept = buttons->addButton(acceptText, QDialogButtonBox::AcceptRole);
        accept->setObjectName(QStringLiteral("BtnAccept"));
        QPushButton *cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("BtnCancel"));
        cancel->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // wide enough for the longest line and tall enough for all of them, as far as the screen allows
    const QFontMetrics fm(m_text->font());
    int widest = fm.horizontalAdvance(QLatin1Char('0')) * 60;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = qMax(widest, fm.horizontalAdvance(line));
    const QRect screen = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    resize(qMin(widest + 60, screen.width() * 9 / 10),
           qMin(fm.lineSpacing() * (int(lines.size()) + 2) + 90, screen.height() * 3 / 4));
}

bool ReportWindow::ask(QWidget *parent, const QString &caption, const QString &text, const QString &acceptText)
{
    ReportWindow w(parent, caption, text, acceptText);
    return w.exec() == QDialog::Accepted && !acceptText.isEmpty();
}

} // namespace dv::ui
