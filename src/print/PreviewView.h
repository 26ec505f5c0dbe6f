// The scrolling column of preview pages.
#pragma once

#include <QAbstractScrollArea>

#include <exception>
#include <utility>

namespace dv {

class PreviewPages;

/// Shows the pages of a preview one under another, as on a desk, and paints only the pages
/// that are in sight (PreviewPages keeps the last few). A zoom of 1 shows the paper at its
/// real size on the screen's resolution; the fit modes follow the window's size.
class PreviewView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { Custom, FitWidth, FitPage };

    PreviewView(PreviewPages &pages, QWidget *parent = nullptr);

    PreviewPages &pages() const { return m_pages; }
    int pageCount() const;
    /// 1-based; the page last gone to, or the one in the middle of the view after scrolling.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_mode; }
    double zoomFactor() const { return m_zoom; }
    void setZoomMode(ZoomMode mode);
    void zoomBy(double factor);

    /// A failure of the page loop while pages were painted, taken out (null when none).
    std::exception_ptr takeError() { return std::exchange(m_error, nullptr); }

signals:
    /// The current page or the zoom changed.
    void changed();
    /// Painting a page failed (takeError tells why); nothing more is painted.
    void failed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    PreviewPages &m_pages;
    ZoomMode m_mode = ZoomMode::FitWidth;
    double m_zoom = 1;
    int m_current = 1;
    bool m_goingToPage = false;
    std::exception_ptr m_error;
    bool m_broken = false;

    /// Device pixels per inch of the paper at the zoom.
    int dpi() const;
    double screenDpi() const;
    QSize pageSize() const;
    int pageStride() const;
    void applyFit();
    void updateScrollBars();
};

} // namespace dv
