// Geometry and text attributes of report elements. All lengths are millimetres.
#pragma once

#include <string>

namespace dv {

/// A rectangle in millimetres from the top-left corner of its band (x right, y down).
struct RectMm
{
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

enum class Align { Left, Centre, Right };

struct FontSpec
{
    std::string family = "Arial";   ///< code page 1251
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

/// The height of one text line at a point size, as the forms are designed (2.91 mm at 6 pt,
/// 3.44 at 7, 3.97 at 8, 4.50 at 10, 5.29 at 12, 6.09 at 14).
double lineHeightMm(double pointSize);

} // namespace dv
