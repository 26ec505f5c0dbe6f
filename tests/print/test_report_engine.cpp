// The report engine: where the layout pass puts bands (events, fit test, forced and requested new
// pages, the linked summary), and where the paint pass puts texts, boxes and vertical captions.
#include "GuiApp.h"
#include "NumberedRows.h"
#include "PdfProbe.h"
#include "print/PrintSink.h"
#include "print/PrintText.h"
#include "print/Report.h"
#include "print/ReportData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace dv;
using test::PdfPage;

namespace {

/// A small page: 100 mm of printable height.
struct Fixture
{
    Report report;
    test::NumberedRows data;
    std::vector<std::string> log;

    explicit Fixture(int rows) : data(rows)
    {
        report.page.height = 120;
        report.setData(&data);
        report.startPage = [this] { log.push_back("S" + std::to_string(report.pageNumber())); };
    }
    ReportBand &band(BandKind kind, double h)
    {
        ReportBand &b = report.addBand(kind, "b", h);
        return b;
    }
    ReportBand &detail(double h = 10)
    {
        ReportBand &b = band(BandKind::Detail, h);
        b.field("N", {0, 0, 20, 5}, FontSpec{});
        b.beforePrint = [this] {
            log.push_back("D" + std::to_string(data.row() + 1) + "@" + std::to_string(report.pageNumber()));
        };
        return b;
    }
};

/// Rows per page, 1-based, as "1-7|8-16".
std::string pages(const PagePlan &plan)
{
    std::string out;
    for (int p = 0; p < plan.pageCount; ++p) {
        const auto rows = plan.rowsOnPage(p);
        if (p)
            out += '|';
        if (!rows.empty())
            out += std::to_string(rows.front() + 1) + "-" + std::to_string(rows.back() + 1);
    }
    return out;
}

/// The page (0-based) of the first placed band of a kind.
int pageOf(const Report &report, const PagePlan &plan, BandKind kind)
{
    for (const PlacedBand &b : plan.bands)
        if (report.bands()[size_t(b.band)].kind() == kind)
            return b.page;
    return -1;
}

} // namespace

TEST(ReportLayout, TitleOnceHeaderOnEveryPageRowsWhileTheyFit)
{
    Fixture f(20);
    f.band(BandKind::Title, 20);
    f.band(BandKind::ColumnHeader, 10);
    f.detail();
    const PagePlan plan = f.report.layout();
    // 20 + 10 + 7 x 10 fills the first page exactly; later pages hold 9 rows under the header.
    EXPECT_EQ(pages(plan), "1-7|8-16|17-20");
    int titles = 0, headers = 0;
    for (const PlacedBand &b : plan.bands) {
        const BandKind k = f.report.bands()[size_t(b.band)].kind();
        titles += k == BandKind::Title;
        if (k == BandKind::ColumnHeader) {
            ++headers;
            EXPECT_DOUBLE_EQ(b.y, b.page == 0 ? 20 : 0);
        }
        if (b.row == 7) {
            EXPECT_DOUBLE_EQ(b.y, 10);   // the first row of page 2 stands under its header
        }
    }
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(headers, 3);
}

TEST(ReportLayout, BeforePrintRunsBeforeTheFitTest)
{
    Fixture f(9);
    f.band(BandKind::ColumnHeader, 10);
    f.detail();
    const PagePlan plan = f.report.layout();
    EXPECT_EQ(pages(plan), "1-9");
    Fixture g(10);
    g.band(BandKind::ColumnHeader, 10);
    g.detail();
    const PagePlan plan2 = g.report.layout();
    EXPECT_EQ(pages(plan2), "1-9|10-10");
    // The tenth row's event ran while page 1 was current; page 2 started after it.
    const std::vector<std::string> tail(g.log.end() - 3, g.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"D9@1", "D10@1", "S2"}));
    EXPECT_EQ(g.log.front(), "S1");
}

TEST(ReportLayout, NewPageFromABandEventMovesThatBand)
{
    Fixture f(5);
    f.band(BandKind::ColumnHeader, 10);
    ReportBand &d = f.detail();
    auto logRow = d.beforePrint;
    d.beforePrint = [&] {
        logRow();
        if (f.data.row() == 2)
            f.report.newPage();
    };
    const PagePlan plan = f.report.layout();
    EXPECT_EQ(pages(plan), "1-2|3-5");
    EXPECT_EQ(f.log, (std::vector<std::string>{"S1", "D1@1", "D2@1", "D3@1", "S2", "D4@2", "D5@2"}));
}

TEST(ReportLayout, ForcedNewPageGivesEveryRowItsOwnPage)
{
    Fixture f(3);
    ReportBand &d = f.detail(100);
    d.forceNewPage = true;
    const PagePlan plan = f.report.layout();
    EXPECT_EQ(pages(plan), "1-1|2-2|3-3");
    for (const PlacedBand &b : plan.bands)
        EXPECT_DOUBLE_EQ(b.y, 0);
}

TEST(ReportLayout, SummaryKeptWithTheLastRow)
{
    struct Case { const char *name; int rows; bool linked; const char *pages; int summaryPage; };
    const Case cases[] = {
        // 10 + 6 x 10 + 30 = 100: the summary fits after six rows.
        {"fits", 6, true, "1-6", 0},
        {"linked: the last row goes over with the summary", 7, true, "1-6|7-7", 1},
        {"not linked: the summary goes over alone", 7, false, "1-7|", 1},
        {"linked, the last row overflows by itself", 10, true, "1-9|10-10", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.rows);
        f.band(BandKind::ColumnHeader, 10);
        f.detail();
        ReportBand &s = f.band(BandKind::Summary, 30);
        s.linkedToDetail = c.linked;
        const PagePlan plan = f.report.layout();
        EXPECT_EQ(pages(plan), c.pages);
        EXPECT_EQ(pageOf(f.report, plan, BandKind::Summary), c.summaryPage);
    }
}

TEST(ReportLayout, PageByPageGivesTheSamePagesAndEventsAndKeepsOnlyThePageAtHand)
{
    // Title, headers, a band event asking for a new page, the linked summary going over.
    const auto build = [](Fixture &f) {
        f.band(BandKind::Title, 20);
        f.band(BandKind::ColumnHeader, 10);
        ReportBand &d = f.detail();
        auto logRow = d.beforePrint;
        d.beforePrint = [&f, logRow] {
            logRow();
            if (f.data.row() == 11)
                f.report.newPage();
        };
        f.band(BandKind::Summary, 30).linkedToDetail = true;
    };
    Fixture whole(30), streamed(30);
    build(whole);
    build(streamed);
    const PagePlan plan = whole.report.layout();
    std::vector<std::vector<std::pair<int, double>>> seen;   // per page: (band, y) in order
    size_t mostBands = 0;
    const int count = streamed.report.layoutPages([&](const PagePlan &page, int n) {
        EXPECT_EQ(n, int(seen.size()));   // in order, each once
        mostBands = std::max(mostBands, page.bands.size());
        seen.emplace_back();
        for (int i : page.pages.at(size_t(n))) {
            const PlacedBand &b = page.bands.at(size_t(i));
            EXPECT_EQ(b.page, n);
            seen.back().emplace_back(b.band, b.y);
        }
    });
    ASSERT_EQ(count, plan.pageCount);
    ASSERT_GE(count, 4);
    ASSERT_EQ(int(seen.size()), count);
    for (int p = 0; p < count; ++p) {
        std::vector<std::pair<int, double>> expected;
        for (int i : plan.pages[size_t(p)])
            expected.emplace_back(plan.bands[size_t(i)].band, plan.bands[size_t(i)].y);
        EXPECT_EQ(seen[size_t(p)], expected) << "page " << p + 1;
    }
    EXPECT_EQ(streamed.log, whole.log);      // the same events in the same order
    EXPECT_LE(mostBands, 12u);               // one page's bands at a time, never the whole plan
    EXPECT_EQ(streamed.report.countPages(), count);
}

TEST(ReportLayout, EachPlacedBandKeepsTheTextsOfItsRow)
{
    Fixture f(3);
    ReportBand &d = f.detail();
    d.label("L", {30, 0, 20, 5}, FontSpec{});
    d.beforePrint = [&] { f.report.setLabel("L", "row " + std::to_string(f.data.row() + 1)); };
    int started = 0;
    f.report.beforePrint = [&] { ++started; };
    const PagePlan plan = f.report.layout();
    ASSERT_EQ(plan.bands.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(plan.bands[size_t(r)].texts[0], std::to_string(r + 1));       // the field
        EXPECT_EQ(plan.bands[size_t(r)].texts[1], "row " + std::to_string(r + 1));
    }
    f.report.layout();
    EXPECT_EQ(started, 2);   // every printing starts afresh
}

// --- painting ---------------------------------------------------------------------------------

namespace {

/// One page with one band of the given elements, printed to a PDF file.
struct OnePage
{
    test::TempDir dir;
    Report report;
    test::NumberedRows data{1};
    ReportBand &band;
    std::string path;

    OnePage() : band(report.addBand(BandKind::Detail, "D", 277)), path(dir.file("p.pdf"))
    {
        test::guiApp();
        report.setData(&data);
    }
    void print()
    {
        PdfFileSink sink(QString::fromStdString(path));
        printReport(report, sink, 1);
        sink.finish();
    }
};

FontSpec pt10()
{
    return FontSpec{};
}

} // namespace

TEST(ReportPaint, TextsStandAtTheirMillimetresByAlignment)
{
    OnePage p;
    p.band.caption({20.00, 30.00, 60.00, 0}, "LEFT TEXT", pt10(), Align::Left);
    p.band.caption({20.00, 40.00, 60.00, 0}, "RIGHT TEXT", pt10(), Align::Right);
    p.band.caption({20.00, 50.00, 60.00, 0}, "CENTRE TEXT", pt10(), Align::Centre);
    p.band.caption({150.00, 270.00, 0, 0}, "AUTO", pt10(), Align::Left);
    p.print();
    const auto pages = test::readPdf(p.path);
    ASSERT_EQ(pages.size(), 1u);
    const auto left = test::findText(pages[0], "LEFT TEXT", 20, 30);
    ASSERT_TRUE(left.found);
    EXPECT_NEAR(left.left, 20.00, 0.05);
    EXPECT_NEAR(left.top, 30.00, 0.05);
    const auto right = test::findText(pages[0], "RIGHT TEXT", 20, 40);
    EXPECT_NEAR(right.right, 80.00, 0.05);
    EXPECT_NEAR(right.top, 40.00, 0.05);
    const auto centre = test::findText(pages[0], "CENTRE TEXT", 20, 50);
    EXPECT_NEAR((centre.left + centre.right) / 2, 50.00, 0.05);
    const auto bottom = test::findText(pages[0], "AUTO", 150, 270);
    EXPECT_NEAR(bottom.top, 270.00, 0.05);
}

TEST(ReportPaint, TextWrapsWithinItsElementAndAOneLineElementKeepsItsLine)
{
    OnePage p;
    const std::string text = "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN";
    p.band.caption({20.00, 30.00, 40.00, 9.00}, text, pt10());   // room for two lines
    p.band.caption({20.00, 60.00, 40.00, 0}, text, pt10());      // one line high
    p.print();
    const auto pages = test::readPdf(p.path);
    ASSERT_EQ(pages.size(), 1u);
    std::set<long> wrappedTops, oneLineTops;
    for (const test::PdfWord &w : pages[0].words) {
        if (w.y0 < 50) {
            EXPECT_GE(w.x0, 20.00 - 0.01) << w.text;
            EXPECT_LE(w.x1, 60.00 + 0.01) << w.text;
            EXPECT_GE(w.y0, 30.00 - 0.01) << w.text;
            EXPECT_LE(w.y1, 39.00 + 0.01) << w.text;
            wrappedTops.insert(std::lround(w.y0 * 10));
        } else {
            oneLineTops.insert(std::lround(w.y0 * 10));
        }
    }
    EXPECT_EQ(wrappedTops.size(), 2u);
    EXPECT_EQ(oneLineTops.size(), 1u);
    EXPECT_TRUE(test::findText(pages[0], text, 20, 60).found) << "a one-line element lost words";
}

TEST(ReportPaint, VerticalCaptionReadsBottomToTopLinesLeftToRight)
{
    OnePage p;
    p.band.verticalCaption({30.00, 40.00, 10.00, 40.00}, {"ALPHA BETA", "GAMMA"});
    p.print();
    const auto pages = test::readPdf(p.path);
    ASSERT_EQ(pages.size(), 1u);
    std::map<std::string, test::PdfWord> w;
    for (const auto &word : pages[0].words)
        w[word.text] = word;
    ASSERT_EQ(w.size(), 3u) << pages[0].text();
    EXPECT_GT(w["ALPHA"].y0, w["BETA"].y1 - 0.01);    // the second word stands above the first
    EXPECT_GT(w["GAMMA"].x0, w["ALPHA"].x0);          // the second line to the right
    for (const auto &[text, word] : w) {
        EXPECT_GE(word.x0, 30.00 - 0.3) << text;
        EXPECT_LE(word.x1, 40.00 + 0.3) << text;
        EXPECT_GE(word.y0, 40.00 - 0.3) << text;
        EXPECT_LE(word.y1, 80.00 + 0.3) << text;
    }
    // Scaled into the rectangle: the block fills its height or its width.
    const double along = (w["ALPHA"].y1 - w["BETA"].y0) / 40.00;
    const double across = (w["GAMMA"].x1 - w["ALPHA"].x0) / 10.00;
    EXPECT_GT(std::max(along, across), 0.85) << along << " " << across;
}

TEST(ReportPaint, BoxesAndRulesWithPenWidthsInPrinterDots)
{
    OnePage p;
    p.band.box({20.00, 30.00, 50.00, 20.00}, 6);
    p.band.vrule(100.00, 30.00, 20.00, 1);
    p.band.hrule(20.00, 80.00, 50.00, 1, true);
    p.print();
    // 6 dots of a 600 dpi printer are 12 pixels at 1200 dpi, 1 dot 2 pixels.
    const test::PageImage edges = test::renderPdfPage(p.path, 1, 1200, 15, 25, 90, 10);
    EXPECT_NEAR(edges.darkAcross(20.00, 32.00, 1), 12, 1);
    EXPECT_NEAR(edges.darkAcross(70.00, 32.00, 1), 12, 1);
    EXPECT_NEAR(edges.darkAcross(100.00, 32.00, 1), 2, 1);
    const test::PageImage page = test::renderPdfPage(p.path, 1, 300);
    for (double x : {25.0, 45.0, 65.0}) {
        EXPECT_TRUE(page.darkNear(x, 30.00, 0.1));
        EXPECT_TRUE(page.darkNear(x, 50.00, 0.1));
        EXPECT_FALSE(page.darkNear(x, 40.00, 0.5));   // white inside
    }
    // A dotted rule: dark and light along its length.
    int dark = 0, light = 0;
    for (double x = 25; x < 65; x += 0.05)
        (page.darkNear(x, 80.00, 0.0) ? dark : light)++;
    EXPECT_GT(dark, 50);
    EXPECT_GT(light, 50);
}

// A slot's text wider than its cell prints whole and inside the cell, in a smaller font: an
// amount as wide as its field holds in a one-line cell, and a full name of three names as long
// as their fields hold in a cell with room for two lines.
TEST(ReportPaint, SlotTextShrinksUntilItFitsItsCell)
{
    OnePage p;
    const std::string amount = "999999999999.99";                       // N(15,2) at its widest
    const std::string names = std::string(30, '\xC6') + " " + std::string(15, '\xC6') + " "
                              + std::string(15, '\xC6');                // LNAME, FNAME, SNAME: ЖЖЖ…
    p.band.label("AMOUNT", {20.00, 30.00, 18.00, 4.50}, pt10(), Align::Right);
    p.band.label("NAME", {20.00, 60.00, 45.00, 9.00}, pt10());
    p.band.label("SHORT", {20.00, 90.00, 40.00, 4.50}, pt10());
    p.report.setLabel("AMOUNT", amount);
    p.report.setLabel("NAME", names);
    p.report.setLabel("SHORT", "12345");
    p.print();
    const auto pages = test::readPdf(p.path);
    ASSERT_EQ(pages.size(), 1u);
    const auto shown = test::findText(pages[0], amount, 20, 30);
    ASSERT_TRUE(shown.found) << pages[0].text();
    EXPECT_GE(shown.left, 20.00 - 0.05);
    EXPECT_LE(shown.right, 38.00 + 0.05);
    EXPECT_LE(shown.bottom, 34.50 + 0.05);
    int nameWords = 0;
    for (const test::PdfWord &w : pages[0].words) {
        if (w.y0 < 55 || w.y0 > 80)
            continue;
        ++nameWords;
        EXPECT_GE(w.x0, 20.00 - 0.05) << w.text;
        EXPECT_LE(w.x1, 65.00 + 0.05) << w.text;
        EXPECT_LE(w.y1, 69.00 + 0.05) << w.text;
    }
    EXPECT_EQ(nameWords, 3) << "a name lost a word";
    // A text that fits keeps the element's size; the amount came out smaller.
    const auto kept = test::findText(pages[0], "12345", 20, 90);
    ASSERT_TRUE(kept.found);
    EXPECT_LT(shown.bottom - shown.top, kept.bottom - kept.top);
    EXPECT_GT(shown.bottom - shown.top, 0.5 * (kept.bottom - kept.top));   // shrunk no more than needed
}

// Texts are worked out once and drawn again from their shaped glyphs: a text that recurs in other
// elements and on later pages keeps each element's own font, place and alignment.
TEST(ReportPaint, ARecurringTextKeepsEachElementsFontAndPlace)
{
    OnePage p;
    p.data = test::NumberedRows(2);   // a page per row
    FontSpec big = pt10();
    big.pointSize = 14;
    big.bold = true;
    p.band.label("SMALL", {20.00, 30.00, 60.00, 4.50}, pt10(), Align::Left);
    p.band.label("BIG", {20.00, 60.00, 60.00, 7.00}, big, Align::Right);
    p.band.caption({20.00, 90.00, 60.00, 0}, "SAME 42", pt10(), Align::Centre);
    p.band.field("N", {20.00, 120.00, 60.00, 4.50}, pt10(), Align::Left);
    p.band.field("N", {20.00, 150.00, 60.00, 7.00}, big, Align::Right);
    p.report.setLabel("SMALL", "SAME 42");
    p.report.setLabel("BIG", "SAME 42");
    p.print();
    const auto pages = test::readPdf(p.path);
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const auto small = test::findText(pages[i], "SAME 42", 20, 30);
        const auto large = test::findText(pages[i], "SAME 42", 80, 60, test::At::Right);
        const auto centred = test::findText(pages[i], "SAME 42", 50, 90, test::At::Centre);
        ASSERT_TRUE(small.found && large.found && centred.found) << pages[i].text();
        EXPECT_NEAR(small.left, 20.00, 0.05);
        EXPECT_NEAR(small.top, 30.00, 0.05);
        EXPECT_NEAR(large.right, 80.00, 0.05);
        EXPECT_NEAR(large.top, 60.00, 0.05);
        EXPECT_NEAR((centred.left + centred.right) / 2, 50.00, 0.05);
        EXPECT_GT(large.bottom - large.top, 1.3 * (small.bottom - small.top));
        const std::string row = std::to_string(i + 1);
        const auto rowSmall = test::findText(pages[i], row, 20, 120);
        const auto rowLarge = test::findText(pages[i], row, 80, 150, test::At::Right);
        ASSERT_TRUE(rowSmall.found && rowLarge.found) << pages[i].text();
        EXPECT_NEAR(rowSmall.left, 20.00, 0.05);
        EXPECT_NEAR(rowLarge.right, 80.00, 0.05);
        EXPECT_GT(rowLarge.bottom - rowLarge.top, 1.3 * (rowSmall.bottom - rowSmall.top));
    }
}
