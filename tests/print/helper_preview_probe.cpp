#include "PreviewProbe.h"

#include "print/PreviewView.h"
#include "print/TFormPreview.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace dv::test {

namespace {

constexpr double kMarginMm = 10;

/// Keeps what is drawn with a pen (outlines, rules, texts); fills (the paper, its shadow, white
/// grounds) are passed over.
class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine(DrawnPage &page, double pxPerMm) : QPaintEngine(AllFeatures), m_page(page), m_pxPerMm(pxPerMm) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    /// A box's outline reaches the engine as a path drawn with the pen.
    void drawPath(const QPainterPath &path) override
    {
        if (m_pen.style() != Qt::NoPen)
            record(path.boundingRect());
    }
    /// A rule reaches the engine as a polyline of two points.
    void drawPolygon(const QPointF *, int count, PolygonDrawMode mode) override
    {
        if (m_pen.style() != Qt::NoPen && mode == PolylineMode && count == 2)
            ++m_page.lines;
    }

    void drawRects(const QRectF *rects, int count) override
    {
        if (m_pen.style() == Qt::NoPen)
            return;
        for (int i = 0; i < count; ++i)
            record(rects[i]);
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawLines(const QLineF *, int count) override
    {
        if (m_pen.style() != Qt::NoPen)
            m_page.lines += count;
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QTransform t = painter()->combinedTransform();
        const QPointF at = t.map(p);
        m_page.texts.push_back({item.text().toStdString(), mm(at.x()), mm(at.y()), t.isRotating()});
    }

private:
    DrawnPage &m_page;
    double m_pxPerMm;
    QPen m_pen;

    double mm(double px) const { return px / m_pxPerMm - kMarginMm; }
    void record(const QRectF &drawn)
    {
        const QRectF r = painter()->combinedTransform().mapRect(drawn);
        m_page.boxes.push_back(QRectF(mm(r.left()), mm(r.top()), r.width() / m_pxPerMm, r.height() / m_pxPerMm));
    }
};

class RecordingDevice : public QPaintDevice
{
public:
    RecordingDevice(DrawnPage &page, int dpi) : m_engine(page, dpi / 25.4), m_dpi(dpi) {}
    ~RecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(210 / 25.4 * m_dpi) + 1;
        case PdmHeight: return int(297 / 25.4 * m_dpi) + 1;
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return m_dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable RecordingEngine m_engine;
    int m_dpi;
};

} // namespace

std::vector<DrawnPage> readPreview(const TFormPreview &form)
{
    // The window's own page painter, at a printer's resolution, every page in one pass.
    constexpr int kDpi = 1200;
    const int count = form.pageCount();
    std::vector<DrawnPage> pages(size_t(std::max(0, count)));
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    std::vector<QPaintDevice *> targets;
    for (DrawnPage &page : pages)
        targets.push_back(devices.emplace_back(std::make_unique<RecordingDevice>(page, kDpi)).get());
    form.preview()->pages().paint(1, targets);
    return pages;
}

} // namespace dv::test
