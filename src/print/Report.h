// Folder print/: the prints: the report engine (bands, painter, page plan), the certificate form
// (TReportS) and the register (TReportR), the preview window, the printer and PDF sinks.
// This file: a banded report: a page, its bands and events, and the layout pass that makes a
// page plan.
#pragma once

#include "print/PagePlan.h"
#include "print/ReportBand.h"

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

namespace dv {

class ReportData;

/// Page size and margins in millimetres; the report lays out within the printable area.
struct PageSetup
{
    double width = 210;
    double height = 297;
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;

    double printableWidth() const { return width - left - right; }
    double printableHeight() const { return height - top - bottom; }
};

/// A report definition with its run-time state. The layout pass walks the data, fires the
/// events and places the bands:
/// - the report's beforePrint fires first, then each page's startPage;
/// - the title band opens the first page, the column header band every page;
/// - per row, a detail band with forceNewPage starts a new page unless nothing but the column
///   header stands on the current one; then its beforePrint runs (which may call newPage());
///   only then the fit test: a band that does not fit the rest of the page goes to a new page;
/// - the summary band follows the last row; linked to the detail band, the last row is placed
///   only where the summary fits after it.
class Report
{
public:
    Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    PageSetup page;
    /// The print-job title, code page 1251.
    std::string title;

    std::function<void()> beforePrint;
    std::function<void()> startPage;

    /// Band references stay valid for the report's lifetime.
    ReportBand &addBand(BandKind kind, const std::string &name, double heightMm);
    const std::deque<ReportBand> &bands() const { return m_bands; }
    std::deque<ReportBand> &bands() { return m_bands; }
    ReportBand *findBand(BandKind kind);

    /// The rows of the detail band; none means the detail band is not printed.
    void setData(ReportData *data) { m_data = data; }
    ReportData *data() const { return m_data; }

    /// The label slot of that name; std::out_of_range when there is none.
    ReportElement &label(const std::string &name);
    void setLabel(const std::string &name, const std::string &cp1251);

    /// Sets the family of every text element; vertical captions keep theirs.
    void setFontFamily(const std::string &cp1251);
    /// Text elements (captions, labels, fields, expressions) of all bands.
    int textElementCount() const;

    /// The layout pass. Runs the events; the data is left on its last row.
    PagePlan layout();
    /// A page of the layout pass, handed on as soon as it is complete: plan holds that page's
    /// bands alone (plan.pages[page]), and they are dropped once the call returns.
    using PageReady = std::function<void(const PagePlan &plan, int page)>;
    /// The layout pass page by page, so that memory stays flat in the number of pages: the same
    /// events and placing as layout(). Returns the page count.
    int layoutPages(const PageReady &onPage);
    /// The pages a print of the report has (a layout pass of its own, keeping no page).
    int countPages();

    // --- for band events during layout ----------------------------------------------------
    /// The current page, 1-based.
    int pageNumber() const { return m_page + 1; }
    /// Ends the current page and starts the next one at once (its startPage fires).
    void newPage();
    /// Ends the layout pass early: called while a page is handed on (layoutPages), that page
    /// is the last one handed on; the rows after it are not laid out.
    void endLayout() { m_ended = true; }

private:
    std::deque<ReportBand> m_bands;
    ReportData *m_data = nullptr;
    std::unordered_map<std::string, ReportElement *> m_labels;
    size_t m_labelsBuiltFor = 0;

    // layout state
    PagePlan *m_plan = nullptr;
    const PageReady *m_onPage = nullptr;   ///< streaming: where each finished page goes
    int m_page = 0;
    double m_y = 0;
    bool m_pageHasBody = false;
    bool m_ended = false;

    void openPage();
    /// Streaming: hands the current page on and drops its bands.
    void pageDone();
    PagePlan run(const PageReady *onPage);
    void place(const ReportBand &band, int row);
    void printBand(ReportBand &band, int row, double linkedHeight);
    bool fits(double height) const;
    int indexOf(const ReportBand &band) const;
};

} // namespace dv
