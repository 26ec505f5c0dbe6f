#include "ui/OuterSize.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace dv::ui {

namespace {

/// The window's frame as the window system reports it now. (The widget's own copy keeps the
/// margins of the window's last move and misses a frame the manager puts on after it: the window
/// would be taken as unframed and never sized again.)
QRect frameRect(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->frameGeometry() : window->frameGeometry();
}

/// Where the outer rectangle goes: centred on the window's screen.
QRect wantedRect(const QWidget *window, const QSize &outer)
{
    QRect r(QPoint(), outer);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        r.moveCenter(screen->availableGeometry().center());
    return r;
}

/// Sizes the client so that client and frame make the outer size, and puts the frame in place
/// (a window's position is its frame's). A frame not yet known in full (a manager still
/// framing the window reports odd extents) is taken as none.
void apply(QWidget *window, const QSize &outer)
{
    QSize frame = frameRect(window).size() - window->geometry().size();
    if (frame.width() < 0 || frame.height() < 0 || frame.width() > 200 || frame.height() > 200)
        frame = QSize(0, 0);
    window->resize(outer - frame);
    window->move(wantedRect(window, outer).topLeft());
}

} // namespace

void placeOuter(QWidget *window, const QSize &outer)
{
    apply(window, outer);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // Under a window manager the frame comes later, and the manager may move the window once
    // more while it frames it: the placement is checked until it has held for a while.
    QPointer<QWidget> w(window);
    auto ticks = std::make_shared<int>(0);
    auto steady = std::make_shared<int>(0);
    auto *timer = new QTimer(window);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, window, [w, outer, ticks, steady, timer] {
        if (!w || ++*ticks > 500) {
            timer->deleteLater();
            return;
        }
        const QRect frame = frameRect(w);
        const bool framed = frame != w->geometry();
        if (framed && frame == wantedRect(w, outer)) {
            if (++*steady >= 10)
                timer->deleteLater();
            return;
        }
        *steady = 0;
        if (framed)
            apply(w, outer);
    });
    timer->start();
}

} // namespace dv::ui
