#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace dv::ui {

QRect placeInside(const QRect &outer, const QRect &area)
{
    if (area.isEmpty())
        return outer;
    QRect r(outer.topLeft(), outer.size().boundedTo(area.size()));
    r.moveLeft(std::clamp(r.left(), area.left(), area.left() + area.width() - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.top() + area.height() - r.height()));
    return r;
}

QRect fitOnScreens(const QRect &outer)
{
    const QScreen *best = nullptr;
    long long shown = 0;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect common = s->availableGeometry().intersected(outer);
        const long long area = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
        if (area > shown) {
            shown = area;
            best = s;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    if (!best)
        return outer;
    if (shown == 0) {
        // Nothing of it is shown: it comes back in the middle of the primary screen.
        QRect r = outer;
        r.moveCenter(best->availableGeometry().center());
        return placeInside(r, best->availableGeometry());
    }
    return placeInside(outer, best->availableGeometry());
}

} // namespace dv::ui
