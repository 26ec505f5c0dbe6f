// The pages of a report for the preview, painted on demand one at a time.
#pragma once

#include <QImage>

#include <list>
#include <vector>

class QPaintDevice;

namespace dv {

class Report;

/// Knows how many pages a report has and paints any of them through the print page loop
/// (printReport), so that a page shown is the page the printer gets. Nothing is kept of a page
/// but the few pictures of pages last shown, so memory does not grow with the page count.
class PreviewPages
{
public:
    /// Pictures of pages kept for the screen: at most this many, and beyond the pages of the
    /// latest pass no more than kCachedBytes (a page at a high zoom is large).
    static constexpr size_t kCachedPages = 4;
    static constexpr qsizetype kCachedBytes = 48 << 20;

    explicit PreviewPages(Report &report);

    Report &report() const { return m_report; }
    /// Counted by a layout pass when the pages are made.
    int pageCount() const { return m_pageCount; }
    /// Paper size in millimetres.
    QSizeF paperMm() const;

    /// Paints the pages first, first + 1, … (1-based), one onto each target, the whole paper
    /// of each (its top-left corner at the target's origin), in one pass of the page loop.
    /// Targets stand at the paper size of their own resolution; nothing fills the paper.
    void paint(int first, const std::vector<QPaintDevice *> &targets);

    /// The picture of page (1-based) at that resolution, white paper, from the cache or painted
    /// now; the pages in [first, last] that are missing are painted with it in the same pass.
    const QImage &image(int page, int dpi, int first, int last);
    /// Forgets the pictures (a new resolution).
    void clearCache() { m_cache.clear(); }
    /// The pages whose pictures are kept, most recently shown first.
    std::vector<int> cachedPages() const;
    /// The kept picture of that page, null when none is kept.
    const QImage *cachedImage(int page) const;
    /// A sheet of white paper at that resolution, for paint().
    QImage blankPage(int dpi) const;

private:
    struct Cached
    {
        int page;
        int dpi;
        QImage image;
    };
    Report &m_report;
    int m_pageCount = 0;
    std::list<Cached> m_cache;   ///< most recently used first

    const Cached *find(int page, int dpi);
};

} // namespace dv
