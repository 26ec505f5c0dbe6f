#include "print/PreviewView.h"

#include "print/PreviewPages.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace dv {

namespace {
constexpr int kGap = 12;   // px around and between the pages
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 3;
}

PreviewView::PreviewView(PreviewPages &pages, QWidget *parent) : QAbstractScrollArea(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("PreviewPages"));
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

int PreviewView::pageCount() const
{
    return m_pages.pageCount();
}

double PreviewView::screenDpi() const
{
    return viewport()->logicalDpiX();
}

int PreviewView::dpi() const
{
    return std::max(4, int(std::lround(screenDpi() * m_zoom)));
}

QSize PreviewView::pageSize() const
{
    const QSizeF mm = m_pages.paperMm();
    return {int(std::lround(mm.width() / 25.4 * dpi())), int(std::lround(mm.height() / 25.4 * dpi()))};
}

int PreviewView::pageStride() const
{
    return pageSize().height() + kGap;
}

void PreviewView::applyFit()
{
    if (m_mode == ZoomMode::Custom)
        return;
    const QSizeF mm = m_pages.paperMm();
    const double atOne = screenDpi() / 25.4;   // px per mm at zoom 1
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    double zoom = room.width() / (mm.width() * atOne);
    if (m_mode == ZoomMode::FitPage)
        zoom = std::min(zoom, room.height() / (mm.height() * atOne));
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
}

void PreviewView::updateScrollBars()
{
    const QSize page = pageSize();
    const QSize room = viewport()->size();
    const long long height = (long long)pageCount() * pageStride() + kGap;
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, int(std::min<long long>(std::max<long long>(0, height - room.height()), INT_MAX)));
    v->setPageStep(room.height());
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, page.width() + 2 * kGap - room.width()));
    h->setPageStep(room.width());
}

void PreviewView::setCurrentPage(int page)
{
    page = std::clamp(page, 1, std::max(1, pageCount()));
    m_current = page;
    m_goingToPage = true;
    verticalScrollBar()->setValue(int(std::min<long long>((long long)(page - 1) * pageStride(), INT_MAX)));
    m_goingToPage = false;
    viewport()->update();
    emit changed();
}

void PreviewView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    applyFit();
    updateScrollBars();
    setCurrentPage(m_current);
}

void PreviewView::zoomBy(double factor)
{
    m_mode = ZoomMode::Custom;
    m_zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
    updateScrollBars();
    setCurrentPage(m_current);
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const double before = m_zoom;
    applyFit();
    updateScrollBars();
    if (m_zoom != before)
        setCurrentPage(m_current);
}

void PreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (m_goingToPage || pageCount() == 0)
        return;
    // The page in the middle of the view is the current one.
    const long long middle = (long long)verticalScrollBar()->value() + viewport()->height() / 2;
    const int page = int(std::clamp<long long>(middle / pageStride() + 1, 1, pageCount()));
    if (page != m_current) {
        m_current = page;
        emit changed();
    }
}

void PreviewView::paintEvent(QPaintEvent *)
{
    const int pages = pageCount();
    if (pages == 0 || m_broken)
        return;
    QPainter painter(viewport());
    const QSize size = pageSize();
    const int stride = pageStride();
    const long long top = verticalScrollBar()->value();
    const int x = std::max(kGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const int first = int(std::clamp<long long>(top / stride + 1, 1, pages));
    const int last = int(std::clamp<long long>((top + viewport()->height()) / stride + 1, 1, pages));
    for (int page = first; page <= last; ++page) {
        const int y = int((long long)(page - 1) * stride + kGap - top);
        const QRect paper(QPoint(x, y), size);
        painter.fillRect(paper.translated(3, 3), palette().shadow());
        try {
            painter.drawImage(paper.topLeft(), m_pages.image(page, dpi(), first, last));
        } catch (...) {
            // A failure cannot travel through Qt's event dispatch: kept for the window's owner.
            m_error = std::current_exception();
            m_broken = true;
            emit failed();
            return;
        }
    }
}

} // namespace dv
