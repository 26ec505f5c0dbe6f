// Windows hidden and shown again in a run come back exactly where they were.
#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace dv::ui {

/// Keeps the placement of a top-level window that is closed (hidden) and shown again: the
/// frame comes back at the position it last had and the client area at its last size. Under a
/// window manager a window's position is its frame's (what move() places), while the toolkit's
/// own placement of a dialog centres the client area the first time, before the frame is known,
/// and the frame afterwards, so without this a dialog moves by the title bar after its first
/// close. The first show keeps the window's own placement (centred over its parent), or puts
/// the frame's corner at firstFrameAt (what the placement store keeps), corrected once the
/// manager has framed the window.
void keepPlacementWhenShownAgain(QWidget *window, std::optional<QPoint> firstFrameAt = {});

/// The top-left corner of a shown top-level window's frame as the window manager drew it; the
/// client area's corner where there is no frame (the offscreen platform).
QPoint framePosition(const QWidget *window);

} // namespace dv::ui
