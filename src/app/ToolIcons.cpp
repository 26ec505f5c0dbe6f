#include "app/ToolIcons.h"

#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace dv::icons {

namespace {

const QColor kInk(40, 40, 40);
const QColor kBlue(31, 63, 115);

/// A tool-bar picture of 20 × 20 pixels.
QIcon drawn(const std::function<void(QPainter &)> &paint)
{
    return ui::drawnIcon(20, 20, paint);
}

void sheet(QPainter &p, QRectF r, int lines)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(110, 140, 190), 1.2));
    for (int i = 0; i < lines; ++i) {
        const double y = r.top() + 3 + i * 2.6;
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
    }
}

void printer(QPainter &p)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(2.5, 9.5, 15, 6), 1.5, 1.5);
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(QRectF(5.5, 14.5, 9, 3.5));
    p.setBrush(QColor(60, 160, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(14, 11, 2, 2));
}

} // namespace

QIcon openCertificate()
{
    return drawn([](QPainter &p) {
        sheet(p, QRectF(4.5, 2.5, 11, 15), 5);
    });
}

QIcon addPerson()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(30, 140, 40), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 4), QPointF(10, 16));
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
    });
}

QIcon deletePerson()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(190, 30, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
    });
}

QIcon find()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(kInk, 1.8));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QRectF(3, 3, 9, 9));
        p.setPen(QPen(kInk, 2.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11.5, 11.5), QPointF(16.5, 16.5));
    });
}

QIcon settings()
{
    return drawn([](QPainter &p) {
        QPainterPath gear;
        const QPointF c(10, 10);
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double r = (i % 2 == 0) ? 8.0 : 6.0;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        gear.addEllipse(c, 2.5, 2.5);
        gear.setFillRule(Qt::OddEvenFill);
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(QColor(150, 150, 160));
        p.drawPath(gear);
    });
}

QIcon check()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(30, 140, 40), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(4, 10.5);
        tick.lineTo(8.5, 15);
        tick.lineTo(16, 5);
        p.drawPath(tick);
    });
}

QIcon printCertificates()
{
    return drawn([](QPainter &p) {
        sheet(p, QRectF(6.5, 1.5, 7, 9), 2);
        printer(p);
    });
}

QIcon printRegister()
{
    return drawn([](QPainter &p) {
        sheet(p, QRectF(5.5, 1.5, 9, 9), 3);
        printer(p);
        p.setPen(QPen(kBlue, 1));
        p.drawLine(QPointF(8, 2), QPointF(8, 10));
    });
}

QIcon toFile()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 13), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6, 3.5, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(6, 11, 8, 5.5));
        p.setBrush(kBlue);
        p.drawRect(QRectF(11, 4.5, 1.8, 3));
    });
}

} // namespace dv::icons
