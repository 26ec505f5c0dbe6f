// Outer sizes of windows: the frame included, as the window manager draws it.
#pragma once

#include <QSize>

class QWidget;

namespace dv::ui {

/// Gives a top-level window an outer size (frame included) and centres that outer rectangle on
/// the window's screen. Call it when the window is shown: the frame is known only once the
/// window manager has framed the window, so the size is applied at once and again once the
/// frame appears, until the placement holds (watched for up to ten seconds after the show).
/// Without a frame (the offscreen platform) the client area takes the whole size.
void placeOuter(QWidget *window, const QSize &outer);

} // namespace dv::ui
