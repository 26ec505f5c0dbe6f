// The paint pass: draws the pages of a page plan in millimetres on any paged device.
#pragma once

#include "PagePlan.h"
#include "Report.h"

#include <QFont>
#include <QPointF>
#include <QRectF>

#include <string>
#include <unordered_map>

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

    /// Paints one page: boxes first, then texts and vertical captions, then rules.
    void paintPage(const PagePlan &plan, int page);

private:
    const Report &m_report;
    QPainter &m_painter;
    DeviceGeometry m_geo;
    std::unordered_map<std::string, QFont> m_fonts;
    std::unordered_map<std::string, double> m_advances;   ///< font key + text -> width in px
    std::unordered_map<const ReportElement *, double> m_verticalSizes;   ///< fitted point sizes

    static std::string fontKey(const FontSpec &want);
    const QFont &font(const FontSpec &want);
    /// The width of a one-line text; texts repeat from page to page, so they are measured once.
    double advance(const FontSpec &want, const QFont &f, const std::string &text, const QString &s);
    void paintBoxFill(const ReportElement &e, double bandY);
    void paintBoxOutline(const ReportElement &e, double bandY);
    void paintText(const ReportElement &e, const std::string &text, double bandY);
    /// The font a slot's text fits its rectangle with: the element's own, or smaller.
    FontSpec fittedFont(const ReportElement &e, const std::string &text, const QString &s, const QRectF &r,
                        bool oneLine);
    /// True when the text, wrapped at words, fits the rectangle's width and height.
    bool wrapsInto(const QFont &f, const QString &s, const QRectF &r) const;
    void paintVerticalCaption(const ReportElement &e, double bandY);
    void paintRule(const ReportElement &e, double bandY);
    double dots(int n) const { return n * m_geo.pxPerDot; }
};

} // namespace dv
