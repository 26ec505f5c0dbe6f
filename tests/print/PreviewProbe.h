// Reading the pages a preview window shows: every page it holds is painted onto a recording
// device, which keeps the texts and the outlined boxes and lines, in millimetres of the printable
// area (an A4 page with 10 mm margins), as the PDF probe gives them.
#pragma once

#include <QRectF>

#include <string>
#include <vector>

namespace dv {
class TFormPreview;
}

namespace dv::test {

struct DrawnText
{
    std::string text;        ///< UTF-8, one run as the painter got it
    double x = 0;            ///< mm, where the run starts
    double baseline = 0;     ///< mm
    bool rotated = false;    ///< a vertical caption
};

struct DrawnPage
{
    std::vector<DrawnText> texts;
    std::vector<QRectF> boxes;   ///< outlined rectangles, mm
    int lines = 0;               ///< rules drawn
};

/// The pages of the preview, first to last.
std::vector<DrawnPage> readPreview(const TFormPreview &form);

} // namespace dv::test
