#include "OuterSize.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace dv::ui {

namespace {

void apply(QWidget *window, const QSize &outer)
{
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    window->resize(outer - frame);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r(QPoint(), outer);
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());   // a window's position is its frame's
}

} // namespace

void placeOuter(QWidget *window, const QSize &outer)
{
    apply(window, outer);
    if (window->frameGeometry() != window->geometry()
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QPointer<QWidget> w(window);
    auto ticks = std::make_shared<int>(0);
    auto *timer = new QTimer(window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, window, [w, outer, ticks, timer] {
        if (!w)
            return;
        if (w->frameGeometry() != w->geometry()) {
            apply(w, outer);
            timer->deleteLater();
        } else if (++*ticks > 150) {
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace dv::ui
