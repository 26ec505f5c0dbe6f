// Windows under a real window manager (see RealDisplay.h): their frame as the window system
// reports it, and the wait until the manager has framed a window and placed it for good.
#pragma once

#include "GuiApp.h"

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace dv::test {

/// A top-level window's frame as the window system reports it now. (QWidget::frameGeometry()
/// keeps the margins it saw at the window's last move, and misses a frame that comes after it.)
inline QRect frameOf(const QWidget *w)
{
    const QWindow *handle = w->windowHandle();
    return handle ? handle->frameGeometry() : w->frameGeometry();
}

/// The window manager has put a frame around the window.
inline bool isFramed(const QWidget *w)
{
    const QWindow *handle = w ? w->windowHandle() : nullptr;
    return handle && !handle->frameMargins().isNull();
}

/// Watches a window's frame: settled once the manager has framed the window and the frame has
/// held still for half a second (the manager's last configure events for it have come).
class FrameWatch
{
public:
    bool settled(const QWidget *w)
    {
        const QRect frame = isFramed(w) ? frameOf(w) : QRect();
        if (frame.isNull() || frame != m_last) {
            m_last = frame;
            m_still.start();
            return false;
        }
        return m_still.elapsed() >= 500;
    }

private:
    QRect m_last;
    QElapsedTimer m_still;
};

/// Waits until the window manager has framed the window and placed it for good, however long a
/// loaded machine takes; false when that never comes.
inline bool waitFramed(const QWidget *w)
{
    FrameWatch watch;
    return waitUntil([&] { return watch.settled(w); });
}

} // namespace dv::test
