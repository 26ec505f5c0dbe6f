// Small pictures the controls draw for themselves (no image files needed).
#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace dv::ui {

/// A picture of w × h pixels painted by paint, drawn at twice the size so that it stays sharp
/// on high-density screens; the painter is antialiased.
QIcon drawnIcon(int w, int h, const std::function<void(QPainter &)> &paint);

/// Three dots, for the ellipsis buttons of boxes and grid cells.
QIcon ellipsisIcon();
/// A small calendar sheet, for the date box's drop-down button.
QIcon calendarIcon();
/// A downward triangle, the sort marker of grid titles.
QIcon sortDownIcon();
/// A magnifying glass, for the search boxes.
QIcon searchIcon();

} // namespace dv::ui

namespace dv::ui {
/// A small right-pointing triangle: the row indicator of grids.
QIcon rowIndicatorIcon();
} // namespace dv::ui
