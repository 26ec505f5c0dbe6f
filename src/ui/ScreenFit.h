// Saved window rectangles brought back onto the screens there are now.
#pragma once

#include <QMargins>
#include <QRect>

namespace dv::ui {

/// What a window manager's frame is taken to add around a client area before the window has
/// been framed: a title bar above and thin borders.
inline const QMargins kFrameAllowance(4, 30, 4, 4);

/// The outer rectangle moved, and shrunk where it is larger, so that it lies wholly inside area.
QRect placeInside(const QRect &outer, const QRect &area);

/// The outer rectangle placed wholly inside the available area of the screen that shows most of
/// it, the primary screen when none shows any of it (a screen removed, a smaller resolution, a
/// larger scale). Unchanged when there is no screen.
QRect fitOnScreens(const QRect &outer);

} // namespace dv::ui
