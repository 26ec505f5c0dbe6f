#include "print/ReportPainter.h"

#include "data/NumberText.h"
#include "print/PrintText.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace dv {

namespace {

/// A single-line text may stand this much beyond its element before it is wrapped instead.
constexpr double kOverhangMm = 1.5;
/// The smallest point size a slot's text is shrunk to.
constexpr double kSmallestPoint = 3;

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

} // namespace

DeviceGeometry DeviceGeometry::prepare(QPagedPaintDevice &device, const PageSetup &page)
{
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    device.setPageSize(size);
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(page.left, page.top, page.right, page.bottom), QPageLayout::Millimeter);

    DeviceGeometry g;
    g.pxPerMmX = device.logicalDpiX() / 25.4;
    g.pxPerMmY = device.logicalDpiY() / 25.4;
    // The painter's origin is where the device puts it (the margins, rounded by the device);
    // the report's origin is exactly the margins from the paper's edge.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    g.origin = QPointF(page.left * g.pxPerMmX - paint.x(), page.top * g.pxPerMmY - paint.y());
    g.pxPerDot = kDotMm * g.pxPerMmX;
    return g;
}

QPointF DeviceGeometry::point(double xMm, double yMm) const
{
    return {origin.x() + xMm * pxPerMmX, origin.y() + yMm * pxPerMmY};
}

QRectF DeviceGeometry::rect(const RectMm &r, double bandY) const
{
    return QRectF(point(r.x, bandY + r.y), QSizeF(r.w * pxPerMmX, r.h * pxPerMmY));
}

ReportPainter::ReportPainter(const Report &report, QPainter &painter, const DeviceGeometry &geometry)
    : m_report(report), m_painter(painter), m_geo(geometry)
{
}

std::string ReportPainter::fontKey(const FontSpec &want)
{
    std::string key = want.family;
    key += '|';
    key += numtext::general(want.pointSize, 17);   // std::to_string(double) follows the locale
    key += want.bold ? 'b' : '-';
    key += want.italic ? 'i' : '-';
    key += want.underline ? 'u' : '-';
    return key;
}

double ReportPainter::advance(const QFont &f, const QString &s) const
{
    // A slot's text is measured to fit it and then again as it is set: once is enough.
    if (m_lastAdvance.font == &f && m_lastAdvance.text == s)
        return m_lastAdvance.width;
    m_lastAdvance = {&f, s, QFontMetricsF(f, m_painter.device()).horizontalAdvance(s)};
    return m_lastAdvance.width;
}

const QFont &ReportPainter::font(const FontSpec &want)
{
    std::string key = fontKey(want);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont f(fromCp1251(want.family));
        f.setPointSizeF(want.pointSize);
        f.setBold(want.bold);
        f.setItalic(want.italic);
        f.setUnderline(want.underline);
        f.setHintingPreference(QFont::PreferNoHinting);
        it = m_fonts.emplace(std::move(key), f).first;
    }
    return it->second;
}

void ReportPainter::paintPage(const PagePlan &plan, int page)
{
    m_page.clear();
    for (int i : plan.pages.at(size_t(page)))
        m_page.push_back(&plan.bands[size_t(i)]);
    paintBands(m_page);
}

void ReportPainter::paintPage(const std::vector<PlacedBand> &bands)
{
    m_page.clear();
    for (const PlacedBand &pb : bands)
        m_page.push_back(&pb);
    paintBands(m_page);
}

void ReportPainter::paintBands(const std::vector<const PlacedBand *> &placed)
{
    const auto &bands = m_report.bands();
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_outlines.clear();
    m_inked.clear();
    // Boxes are white inside on white paper, with nothing painted before them: only their
    // outlines are drawn, before any text, so that no text's ground hides a neighbour's edge
    // unseen.
    for (const PlacedBand *pb : placed)
        for (const ReportElement &e : bands[size_t(pb->band)].elements())
            if (e.kind == ElementKind::Box)
                paintBoxOutline(e, pb->y);
    for (const PlacedBand *pb : placed) {
        const auto &elements = bands[size_t(pb->band)].elements();
        for (size_t k = 0; k < elements.size(); ++k) {
            const ReportElement &e = elements[k];
            if (e.isText())
                paintText(e, e.kind == ElementKind::Caption ? e.text : pb->texts[k], pb->y);
            else if (e.kind == ElementKind::VerticalCaption)
                paintVerticalCaption(e, pb->y);
        }
    }
    // Rules last: a writing line under a slot stays visible under the slot's white ground.
    for (const PlacedBand *pb : placed)
        for (const ReportElement &e : bands[size_t(pb->band)].elements())
            if (e.kind == ElementKind::HRule || e.kind == ElementKind::VRule)
                paintRule(e, pb->y);
    m_painter.restore();
}

bool ReportPainter::coversInk(const QRectF &r) const
{
    const Area ground(r);
    for (const auto &[outside, inside] : m_outlines)
        if (outside.overlaps(ground) && !inside.holds(ground))
            return true;
    for (const Area &ink : m_inked)
        if (ink.overlaps(ground))
            return true;
    return false;
}

void ReportPainter::paintBoxOutline(const ReportElement &e, double bandY)
{
    QPen pen(Qt::black, dots(e.penDots), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    const QRectF r = m_geo.rect(e.rect, bandY);
    m_painter.drawRect(r);
    // The stroke with a little to spare on either side (antialiasing reaches past the pen).
    const double half = dots(e.penDots) / 2 + m_geo.pxPerMmX * 0.2;
    m_outlines.emplace_back(Area(r.adjusted(-half, -half, half, half)), Area(r.adjusted(half, half, -half, -half)));
}

bool ReportPainter::wrapsInto(const QFont &f, const QString &s, const QRectF &r) const
{
    QTextLayout layout(s, f, m_painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    bool fits = true;
    for (QTextLine line = layout.createLine(); line.isValid() && fits; line = layout.createLine()) {
        line.setLineWidth(r.width());
        y += line.height();
        fits = y <= r.height() + 0.01 * m_geo.pxPerMmY && line.naturalTextWidth() <= r.width();
    }
    layout.endLayout();
    return fits;
}

FontSpec ReportPainter::fittedFont(const ReportElement &e, const QString &s, const QRectF &r, bool singleLine)
{
    // A slot's text is never cut and never stands out of its cell: its font shrinks, a tenth of
    // a point at a time from the size that the width alone would give, until the text fits.
    FontSpec fitted = e.font;
    const auto fits = [&](const FontSpec &f) {
        const QFont &qf = font(f);
        return singleLine ? advance(qf, s) <= r.width() : wrapsInto(qf, s, r);
    };
    if (r.width() <= 0 || fits(fitted))
        return fitted;
    if (singleLine) {
        const double natural = advance(font(fitted), s);
        fitted.pointSize = std::floor(e.font.pointSize * r.width() / natural * 10) / 10 + 0.1;
    }
    while (fitted.pointSize > kSmallestPoint && !fits(fitted))
        fitted.pointSize = std::round((fitted.pointSize - 0.1) * 10) / 10;
    return fitted;
}

const ReportPainter::TextSetting &ReportPainter::setting(const ReportElement &e, const std::string &text,
                                                         const QRectF &r)
{
    if (e.kind == ElementKind::Caption) {
        auto it = m_captions.find(&e);
        if (it == m_captions.end())
            it = m_captions.emplace(&e, makeSetting(e, text, r)).first;
        return it->second;
    }
    // Worked out once per text and what its setting depends on (font, cell, alignment), so
    // that cells of one kind share it: the same amount in twelve month cells is shaped once.
    std::string key = fontKey(e.font);
    const double size[2] = {e.rect.w, e.rect.h};
    key.append(reinterpret_cast<const char *>(size), sizeof size);
    key += e.autoWidth ? 'a' : '-';
    key += char('0' + int(e.align));
    key += text;
    auto it = m_slotTexts.find(key);
    if (it == m_slotTexts.end()) {
        if (m_slotTexts.size() >= 4096)
            m_slotTexts.clear();   // amounts of earlier rows
        it = m_slotTexts.emplace(std::move(key), makeSetting(e, text, r)).first;
    }
    return it->second;
}

ReportPainter::TextSetting ReportPainter::makeSetting(const ReportElement &e, const std::string &text, const QRectF &r)
{
    const QString s = fromCp1251(text);
    // An element one line high keeps its text on that one line, rather than wrapping onto a
    // line it has no room for.
    const bool roomForLines = e.rect.h >= 1.5 * lineHeightMm(e.font.pointSize);
    const bool singleLine = !roomForLines || !s.contains(u' ');
    const FontSpec slotFont = e.isDynamic() && !e.autoWidth && !s.isEmpty() ? fittedFont(e, s, r, singleLine)
                                                                         : e.font;
    TextSetting t;
    t.font = &font(slotFont);
    const QFont &f = *t.font;
    if (s.isEmpty())
        return t;
    t.natural = advance(f, s);
    // A fixed caption one line high stands out beyond its element when it must (slots were
    // fitted above).
    const double overhang = e.isDynamic() ? 0 : kOverhangMm * m_geo.pxPerMmX;
    t.oneLine = e.autoWidth || singleLine || t.natural <= r.width() + overhang;
    if (t.oneLine) {
        QString single = s;
        single.replace(u'\n', u' ');
        single.replace(u'\r', u' ');
        t.layout = std::make_unique<QTextLayout>(single, f, m_painter.device());
        t.layout->setCacheEnabled(true);   // keeps the shaped glyphs for drawing
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::NoWrap);
        t.layout->setTextOption(option);
        t.layout->beginLayout();
        QTextLine line = t.layout->createLine();
        line.setPosition(QPointF(0, 0));
        t.layout->endLayout();
        t.width = line.naturalTextWidth();
        // The glyphs' own extent (with a dot to spare for antialiasing), not the line box: a
        // line box reaches into the slot below, its glyphs hardly ever do.
        t.ink = QFontMetricsF(f, m_painter.device()).tightBoundingRect(single).translated(0, line.ascent());
        t.ink.adjust(-dots(1), -dots(1), dots(1), dots(1));
        return t;
    }
    // Wrapped at the element's width; only the lines that fit its height are printed.
    t.layout = std::make_unique<QTextLayout>(s, f, m_painter.device());
    t.layout->setCacheEnabled(true);
    QTextOption option(qtAlign(e.align));
    option.setWrapMode(QTextOption::WordWrap);
    t.layout->setTextOption(option);
    t.layout->beginLayout();
    double y = 0;
    for (QTextLine line = t.layout->createLine(); line.isValid(); line = t.layout->createLine()) {
        line.setLineWidth(r.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (y <= r.height() + 0.01 * m_geo.pxPerMmY)
            ++t.fitting;
    }
    t.layout->endLayout();
    return t;
}

void ReportPainter::paintText(const ReportElement &e, const std::string &text, double bandY)
{
    QRectF r = m_geo.rect(e.rect, bandY);
    const TextSetting &t = setting(e, text, r);
    if (e.autoWidth)
        r.setWidth(t.natural);
    if (e.opaque && coversInk(r))
        m_painter.fillRect(r, Qt::white);
    const double spare = dots(1);
    if (e.frame) {
        m_painter.setPen(QPen(Qt::black, dots(1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(r);
        m_inked.emplace_back(r.adjusted(-spare, -spare, spare, spare));
    }
    if (!t.layout)
        return;
    m_painter.setFont(*t.font);
    m_painter.setPen(Qt::black);
    if (t.oneLine) {
        double x = r.left();
        if (e.align == Align::Centre)
            x += (r.width() - t.width) / 2;
        else if (e.align == Align::Right)
            x += r.width() - t.width;
        t.layout->draw(&m_painter, QPointF(x, r.top()));
        m_inked.emplace_back(t.ink.translated(x, r.top()));
        return;
    }
    for (int i = 0; i < t.fitting; ++i)
        t.layout->lineAt(i).draw(&m_painter, r.topLeft());
    m_inked.emplace_back(r);
}

void ReportPainter::paintVerticalCaption(const ReportElement &e, double bandY)
{
    const QRectF r = m_geo.rect(e.rect, bandY);
    if (e.lines.empty() || r.isEmpty())
        return;
    QStringList lines;
    for (const std::string &l : e.lines)
        lines << fromCp1251(l);

    const auto measure = [&](const QFont &f, double &length, double &thickness) {
        const QFontMetricsF fm(f, m_painter.device());
        length = 0;
        for (const QString &l : lines)
            length = std::max(length, fm.horizontalAdvance(l));
        thickness = fm.lineSpacing() * lines.size();
    };
    // Measured at the design size, the block is scaled to fill the rectangle: the lines run
    // along its height, side by side across its width.
    FontSpec want = e.font;
    double length = 0, thickness = 0;
    auto fitted = m_verticalSizes.find(&e);
    if (fitted == m_verticalSizes.end()) {
        measure(font(want), length, thickness);
        const double scale = std::min(r.height() / length, r.width() / thickness);
        fitted = m_verticalSizes.emplace(&e, std::floor(want.pointSize * scale * 10) / 10).first;
    }
    want.pointSize = fitted->second;
    const QFont &f = font(want);
    measure(f, length, thickness);
    const QFontMetricsF fm(f, m_painter.device());

    m_inked.emplace_back(r);
    m_painter.save();
    m_painter.translate(r.center());
    m_painter.rotate(-90);   // reads from bottom to top; the first line is leftmost
    m_painter.setFont(f);
    m_painter.setPen(Qt::black);
    double y = -thickness / 2;
    for (const QString &l : lines) {
        m_painter.drawText(QRectF(-length / 2, y, length, fm.lineSpacing()),
                           int(Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip), l);
        y += fm.lineSpacing();
    }
    m_painter.restore();
}

void ReportPainter::paintRule(const ReportElement &e, double bandY)
{
    QPen pen(Qt::black, dots(e.penDots), Qt::SolidLine, Qt::FlatCap);
    if (e.dotted)
        pen.setDashPattern({1.5, 3.0});
    m_painter.setPen(pen);
    const QPointF a = m_geo.point(e.rect.x, bandY + e.rect.y);
    const QPointF b = m_geo.point(e.rect.x + e.rect.w, bandY + e.rect.y + e.rect.h);
    m_painter.drawLine(a, b);
}

} // namespace dv
