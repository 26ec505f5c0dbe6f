#include "print/PreviewPages.h"

#include "print/PrintSink.h"
#include "print/Report.h"
#include "print/ReportPainter.h"

#include <QPageRanges>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <stdexcept>

namespace dv {

namespace {

/// One job whose pages are the targets given, in order: each page a target of its own.
class TargetPagesSink : public PageSink
{
public:
    explicit TargetPagesSink(const std::vector<QPaintDevice *> &targets) : m_targets(targets) {}
    ~TargetPagesSink() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    DeviceGeometry startJob(const QString &, const PageSetup &page) override
    {
        m_next = 0;
        QPaintDevice &first = *m_targets.at(0);
        DeviceGeometry g;
        g.pxPerMmX = first.logicalDpiX() / 25.4;
        g.pxPerMmY = first.logicalDpiY() / 25.4;
        g.origin = QPointF(page.left * g.pxPerMmX, page.top * g.pxPerMmY);
        g.pxPerDot = kDotMm * g.pxPerMmX;
        beginNext();
        return g;
    }
    QPainter &painter() override { return m_painter; }
    void newPage() override
    {
        m_painter.end();
        beginNext();
    }
    void endJob() override { m_painter.end(); }

private:
    const std::vector<QPaintDevice *> &m_targets;
    size_t m_next = 0;
    QPainter m_painter;

    void beginNext()
    {
        if (m_next >= m_targets.size())
            throw std::logic_error("preview: more pages painted than asked for");
        if (!m_painter.begin(m_targets[m_next++]))
            throw std::runtime_error("Не удалось нарисовать страницу просмотра");
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }
};

} // namespace

PreviewPages::PreviewPages(Report &report) : m_report(report), m_pageCount(report.countPages())
{
}

QSizeF PreviewPages::paperMm() const
{
    return {m_report.page.width, m_report.page.height};
}

void PreviewPages::paint(int first, const std::vector<QPaintDevice *> &targets)
{
    if (targets.empty())
        return;
    TargetPagesSink sink(targets);
    printReport(m_report, sink, 1, QPageRanges::fromString(QStringLiteral("%1-%2").arg(first).arg(first + int(targets.size()) - 1)));
    sink.finish();
}

const PreviewPages::Cached *PreviewPages::find(int page, int dpi)
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        if (it->page == page && it->dpi == dpi) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return &m_cache.front();
        }
    return nullptr;
}

std::vector<int> PreviewPages::cachedPages() const
{
    std::vector<int> pages;
    for (const Cached &c : m_cache)
        pages.push_back(c.page);
    return pages;
}

const QImage *PreviewPages::cachedImage(int page) const
{
    for (const Cached &c : m_cache)
        if (c.page == page)
            return &c.image;
    return nullptr;
}

QImage PreviewPages::blankPage(int dpi) const
{
    const QSizeF mm = paperMm();
    QImage image(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

const QImage &PreviewPages::image(int page, int dpi, int first, int last)
{
    if (const Cached *hit = find(page, dpi))
        return hit->image;
    first = std::clamp(first, 1, page);
    last = std::clamp(last, page, m_pageCount);
    // The missing pages around it, as one run of the page loop.
    while (first < page && find(first, dpi))
        ++first;
    while (last > page && find(last, dpi))
        --last;
    std::vector<QImage> images;
    std::vector<QPaintDevice *> targets;
    images.reserve(size_t(last - first + 1));
    for (int p = first; p <= last; ++p)
        targets.push_back(&images.emplace_back(blankPage(dpi)));
    paint(first, targets);
    for (int p = first; p <= last; ++p)
        m_cache.push_front({p, dpi, std::move(images[size_t(p - first)])});
    const size_t painted = size_t(last - first + 1);
    qsizetype bytes = 0;
    for (const Cached &c : m_cache)
        bytes += c.image.sizeInBytes();
    while (m_cache.size() > painted && (m_cache.size() > kCachedPages || bytes > kCachedBytes)) {
        bytes -= m_cache.back().image.sizeInBytes();
        m_cache.pop_back();
    }
    return find(page, dpi)->image;
}

} // namespace dv
