#include "TFormErrors.h"

#include "Codepage.h"

#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace dv {

namespace {
const QSize kOuterSize(583, 348);
}

TFormErrors::TFormErrors(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormErrors"));
    setWindowTitle(QStringLiteral("Ошибки при проверке данных"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(kOuterSize);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo);
}

void TFormErrors::setLines(const std::vector<Finding> &findings)
{
    QStringList text;
    text.reserve(qsizetype(findings.size()));
    for (const Finding &f : findings)
        text.append(QString::fromUtf8(cp::utf8From1251(f.line)));
    Memo->setPlainText(text.join(QLatin1Char('\n')));
}

void TFormErrors::clear() { Memo->clear(); }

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

void TFormErrors::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // The outer size includes the frame, which is known only once the window is shown.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterSize - frame);
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect outer(QPoint(), kOuterSize);
        outer.moveCenter(screen->availableGeometry().center());
        move(outer.topLeft());
    }
}

} // namespace dv
