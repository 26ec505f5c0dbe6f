#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dv::ui {

QIcon drawnIcon(int w, int h, const std::function<void(QPainter &)> &paint)
{
    QPixmap pm(w * 2, h * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return QIcon(pm);
}


QIcon ellipsisIcon()
{
    static const QIcon icon = drawnIcon(16, 16, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(2.5 + i * 4.5, 10, 2.2, 2.2));
    });
    return icon;
}

QIcon calendarIcon()
{
    static const QIcon icon = drawnIcon(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.fillRect(QRectF(3, 4, 10, 2.5), QColor(128, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(4.5 + c * 3, 8 + r * 2.5, 1.5, 1.5));
    });
    return icon;
}

QIcon sortDownIcon()
{
    static const QIcon icon = drawnIcon(10, 10, [](QPainter &p) {
        QPainterPath path;
        path.moveTo(1.5, 3);
        path.lineTo(8.5, 3);
        path.lineTo(5, 7.5);
        path.closeSubpath();
        p.fillPath(path, QColor(70, 70, 70));
    });
    return icon;
}

QIcon searchIcon()
{
    static const QIcon icon = drawnIcon(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 7, 7));
        p.drawLine(QPointF(9, 9), QPointF(13.5, 13.5));
    });
    return icon;
}

} // namespace dv::ui

namespace dv::ui {
QIcon rowIndicatorIcon()
{
    static const QIcon icon = drawnIcon(8, 10, [](QPainter &p) {
        QPainterPath path;
        path.moveTo(2, 1.5);
        path.lineTo(7, 5);
        path.lineTo(2, 8.5);
        path.closeSubpath();
        p.fillPath(path, Qt::black);
    });
    return icon;
}
} // namespace dv::ui
