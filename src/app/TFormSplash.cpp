#include "app/TFormSplash.h"

#include "app/JpegImage.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>

namespace dv {

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(150, 98);
    QFile f(QStringLiteral(":/splash.jpg"));
    if (f.open(QIODevice::ReadOnly))
        m_picture = decodeJpeg(f.readAll());
    m_status = QStringLiteral("Инициализация . . .");
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFormSplash::setStatus(const QString &text)
{
    m_status = text;
    if (isVisible())
        repaint();
    emit statusChanged(text);
}

void TFormSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull())
        p.drawImage(rect(), m_picture);
    else
        p.fillRect(rect(), QColor(31, 63, 115));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(QColor(128, 0, 0));
    p.drawText(QRect(0, height() - 18, width(), 18), Qt::AlignCenter, m_status);
}

} // namespace dv
