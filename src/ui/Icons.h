// Small pictures the controls draw for themselves (no image files needed).
#pragma once

#include <QIcon>

namespace dv::ui {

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
