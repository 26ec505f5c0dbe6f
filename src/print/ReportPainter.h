// The paint pass: draws the pages of a page plan in millimetres on any paged device.
#pragma once

#include "print/PagePlan.h"
#include "print/Report.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QTextLayout>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace dv {

/// How millimetres of the printable area map to device pixels. Fonts keep their point sizes
/// (the painter is never scaled).
struct DeviceGeometry
{
    double pxPerMmX = 1;
    double pxPerMmY = 1;
    QPointF origin;        ///< device pixels of the printable area's top-left corner
    double pxPerDot = 1;   ///< a printer dot, 1/600 inch, in device pixels

    /// Sets the device to the report's page (size, portrait, margins) and measures it.
    static DeviceGeometry prepare(QPagedPaintDevice &device, const PageSetup &page);
    QPointF point(double xMm, double yMm) const;
    QRectF rect(const RectMm &r, double bandY) const;
};

/// A printer dot in millimetres: pen widths are given in dots of a 600 dpi printer, so that a
/// form looks the same on every device.
constexpr double kDotMm = 25.4 / 600.0;

class ReportPainter
{
public:
    ReportPainter(const Report &report, QPainter &painter, const DeviceGeometry &geometry);

    /// Paints one page: box outlines first, then texts and vertical captions, then rules.
    /// Nothing white is painted where the paper is still blank: boxes are white inside and
    /// texts on a white ground only where that ground covers a line or text painted before.
    void paintPage(const PagePlan &plan, int page);
    /// The same for a page's bands on their own, in placing order.
    void paintPage(const std::vector<PlacedBand> &bands);

private:
    const Report &m_report;
    QPainter &m_painter;
    DeviceGeometry m_geo;
    std::unordered_map<std::string, QFont> m_fonts;
    std::unordered_map<const ReportElement *, double> m_verticalSizes;   ///< fitted point sizes
    /// How a text stands in its element, worked out once and drawn again from its shaped glyphs:
    /// the font it is printed in (a slot's may be smaller than the element's), its width, and
    /// its one line or its wrapped lines.
    struct TextSetting
    {
        const QFont *font = nullptr;
        double natural = 0;    ///< the text's width on one line, px
        bool oneLine = true;
        std::unique_ptr<QTextLayout> layout;   ///< none for an empty text
        int fitting = 0;       ///< wrapped: the lines that fit the element's height
        double width = 0;      ///< one line: the line's own width
        QRectF ink;            ///< one line: where its glyphs reach, from the line's top-left corner
    };
    /// Captions by element; slot texts by text, font, cell size and alignment (a bounded number,
    /// as amounts vary from row to row).
    std::unordered_map<const ReportElement *, TextSetting> m_captions;
    std::unordered_map<std::string, TextSetting> m_slotTexts;
    // What the page painted so far, for the white grounds: box outlines (outside edge, inside
    // edge) and the extents of the texts.
    struct Area
    {
        double x0, y0, x1, y1;
        explicit Area(const QRectF &r) : x0(r.left()), y0(r.top()), x1(r.right()), y1(r.bottom()) {}
        bool overlaps(const Area &o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        bool holds(const Area &o) const { return x0 <= o.x0 && o.x1 <= x1 && y0 <= o.y0 && o.y1 <= y1; }
    };
    struct LastAdvance
    {
        const QFont *font = nullptr;
        QString text;
        double width = 0;
    };
    mutable LastAdvance m_lastAdvance;   ///< the width measured last
    std::vector<const PlacedBand *> m_page;   ///< the bands of the page at hand
    std::vector<std::pair<Area, Area>> m_outlines;
    std::vector<Area> m_inked;

    void paintBands(const std::vector<const PlacedBand *> &placed);
    static std::string fontKey(const FontSpec &want);
    const QFont &font(const FontSpec &want);
    /// The width of a one-line text.
    double advance(const QFont &f, const QString &s) const;
    /// Whether a white ground at r would cover something the page already shows.
    bool coversInk(const QRectF &r) const;
    const TextSetting &setting(const ReportElement &e, const std::string &text, const QRectF &r);
    TextSetting makeSetting(const ReportElement &e, const std::string &text, const QRectF &r);
    void paintBoxOutline(const ReportElement &e, double bandY);
    void paintText(const ReportElement &e, const std::string &text, double bandY);
    /// The font a slot's text fits its rectangle with: the element's own, or smaller.
    FontSpec fittedFont(const ReportElement &e, const QString &s, const QRectF &r, bool singleLine);
    /// True when the text, wrapped at words, fits the rectangle's width and height.
    bool wrapsInto(const QFont &f, const QString &s, const QRectF &r) const;
    void paintVerticalCaption(const ReportElement &e, double bandY);
    void paintRule(const ReportElement &e, double bandY);
    double dots(int n) const { return n * m_geo.pxPerDot; }
};

} // namespace dv
