// Reading printed pages back: the words of a PDF with their boxes (pdftotext -bbox) and a page
// rendered to an image (pdftoppm), both in millimetres from the top-left corner of the printable
// area of an A4 page with 10 mm margins.
#pragma once

#include "TempDir.h"

#include <QImage>

#include <string>
#include <vector>

namespace dv::test {

struct PdfWord
{
    std::string text;   ///< UTF-8
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PdfPage
{
    std::vector<PdfWord> words;
    /// All words joined by blanks, in the order the file holds them.
    std::string text() const;
    bool contains(const std::string &utf8Word) const;
};

/// Whether the poppler tools can be run from this test. A Windows build's tests under wine cannot
/// run them (a host program started from there gets none of the pipes it is given); there the
/// PDFs' texts are compared on the host instead (scripts/compare-windows.sh).
bool pdfReaderRuns();

/// The pages of a PDF file; fails the test (and returns none) when pdftotext cannot read it.
std::vector<PdfPage> readPdf(const std::string &path);

/// The text of a PDF file in pdftotext's reading order (UTF-8); empty when it cannot be read.
std::string pdfText(const std::string &path);

enum class At { Left, Centre, Right };

/// Where a one-line text stands on a page: the first and last of its words.
struct TextHit
{
    bool found = false;
    double left = 0, right = 0, top = 0, bottom = 0;
};
/// The occurrence of a text (its words in order on one line) whose top and left edge (or centre,
/// or right edge) are nearest to (x, y).
TextHit findText(const PdfPage &page, const std::string &utf8, double x, double y, At anchor = At::Left);

/// The names of the fonts embedded in a PDF (pdffonts), e.g. "LiberationSans-Bold".
std::vector<std::string> pdfFonts(const std::string &path);

/// A text of a layout table: its first line, where it starts and how it is aligned.
struct ExpectedText
{
    std::string text;   ///< UTF-8, the element's first line
    double x, y, w;     ///< mm; w is needed for centred and right-aligned texts
    At align;
    double pt;          ///< point size
};
/// Checks that every text stands where the table says (within 0.25 mm, band origin at bandY)
/// and prints at its point size.
void expectTextsAt(const PdfPage &page, const std::vector<ExpectedText> &table, double bandY = 0);

/// A page, or a part of it, rendered in grey.
struct PageImage
{
    QImage image;
    int dpi = 0;
    double originX = 0, originY = 0;   ///< mm (printable area) of the image's top-left pixel

    /// True when a dark pixel lies within tolerance (mm) of the point.
    bool darkNear(double xMm, double yMm, double toleranceMm) const;
    /// Dark pixels on the horizontal segment of halfWidth (mm) either side of the point.
    int darkAcross(double xMm, double yMm, double halfWidthMm) const;
};
/// The page (1-based) rendered at dpi; by default the whole sheet, else the part x, y, w, h
/// (mm of the printable area).
PageImage renderPdfPage(const std::string &path, int page, int dpi, double x = -10, double y = -10,
                        double w = 210, double h = 297);

} // namespace dv::test
