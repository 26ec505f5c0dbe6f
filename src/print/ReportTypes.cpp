#include "print/ReportTypes.h"

#include <cmath>

namespace dv {

double lineHeightMm(double pointSize)
{
    // The designer's one-line heights, whole pixels of a 96 dpi screen.
    struct Step { double points; int pixels; };
    static constexpr Step steps[] = {{6, 11}, {7, 13}, {8, 15}, {9, 16}, {10, 17}, {12, 20}, {14, 23}};
    for (const Step &s : steps)
        if (std::abs(s.points - pointSize) < 0.01)
            return s.pixels * 25.4 / 96.0;
    return std::round(pointSize * 1.7) * 25.4 / 96.0;
}

} // namespace dv
