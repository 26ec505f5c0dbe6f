// The print preview: it shows what the printer gets (the same page loop, read back from both
// sides), the commands around it, and the page range of the print dialog.
#include "CertificateSample.h"
#include "data/Database.h"
#include "Fixture.h"
#include "GuiApp.h"
#include "PdfProbe.h"
#include "PreviewProbe.h"
#include "app/PrintDialogs.h"
#include "PrintJobs.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/PreviewPages.h"
#include "print/PreviewView.h"
#include "ScriptedDialogs.h"
#include "print/TFormPreview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

using namespace dv;

namespace {

std::vector<std::string> wordsOf(const std::string &text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

class Preview : public test::PrintTest
{
protected:
    std::string settings()
    {
        return fx.writeSettings({{"Settings",
                                  {{"INN", "6901234567"}, {"Kod", "690101001"}, {"Company", "ООО ДОРВЕСТА"},
                                   {"GNI", "6950"}, {"Year", "2000"}, {"NFile", "3"}, {"Chief", "ИВАНОВ И.И."},
                                   {"Acc", "ПЕТРОВА А.А."}}}});
    }
    /// Marked certificates numbered 1..n, each with a name of its own.
    void addMarked(int n)
    {
        for (int i = 1; i <= n; ++i)
            fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", std::to_string(i)}, {"LNAME", "ИВАНОВ"},
                               {"FNAME", "ИВАН"}, {"SNAME", "Н" + std::to_string(i)}, {"SOBCH", "100.5"},
                               {"SUD", "13"}});
    }
};

/// Shows the report in a preview window and reads its pages; prints the same report object
/// to a PDF file through the same page loop.
struct BothSides
{
    std::vector<test::DrawnPage> preview;
    std::string pdf;
    ShowPreview show()
    {
        return [this](Report &report) {
            TFormPreview form(report, {});
            EXPECT_EQ(form.pageCount(), report.countPages());
            preview = test::readPreview(form);
            PdfFileSink sink(QString::fromStdString(pdf));
            printReport(report, sink, 1);
            sink.finish();
        };
    }
};

/// The preview of the report and its PDF, compared page by page: the same words, each run where
/// the preview put it, and every box outlined in the preview drawn in the PDF.
void expectPreviewIsThePdf(test::Fixture &fx, test::RecordingHost &host, const std::string &ini,
                           const std::string &pdfPath, bool certificates, size_t pages)
{
    BothSides both;
    both.pdf = pdfPath;
    const PrintOutcome outcome = certificates ? previewCertificates(fx.db(), ini, host, both.show())
                                              : previewRegister(fx.db(), ini, host, both.show());
    ASSERT_EQ(outcome, PrintOutcome::Previewed);
    const std::vector<test::PdfPage> pdf = test::readPdf(both.pdf);
    ASSERT_EQ(both.preview.size(), pages);
    ASSERT_EQ(pdf.size(), pages);
    for (size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const test::DrawnPage &shown = both.preview[p];
        // Every word shown stands in the PDF, each run where the preview put it.
        std::string shownLetters, pdfLetters;
        for (const test::DrawnText &t : shown.texts) {
            const std::vector<std::string> words = wordsOf(t.text);
            for (const std::string &w : words)
                shownLetters += w;
            if (t.rotated || words.empty())
                continue;
            bool found = false;
            for (const test::PdfWord &w : pdf[p].words)
                found = found || (w.text.rfind(words.front(), 0) == 0 && std::abs(w.x0 - t.x) < 0.4
                                  && t.baseline > w.y0 && t.baseline < w.y1 + 0.3);
            EXPECT_TRUE(found) << t.text << " at " << t.x << ", " << t.baseline;
        }
        // And nothing else stands in the PDF: the same letters on both sides (bytes sorted, since
        // pdftotext may cut words where the painter's runs do not).
        for (const test::PdfWord &w : pdf[p].words)
            pdfLetters += w.text;
        std::sort(shownLetters.begin(), shownLetters.end());
        std::sort(pdfLetters.begin(), pdfLetters.end());
        EXPECT_EQ(shownLetters, pdfLetters);
        // Every box outlined in the preview is drawn in the PDF: dark at the middle of each edge.
        ASSERT_FALSE(shown.boxes.empty());
        const test::PageImage image = test::renderPdfPage(both.pdf, int(p + 1), 150);
        for (const QRectF &b : shown.boxes) {
            const double cx = b.center().x(), cy = b.center().y();
            EXPECT_TRUE(image.darkNear(cx, b.top(), 0.3) && image.darkNear(cx, b.bottom(), 0.3)
                        && image.darkNear(b.left(), cy, 0.3) && image.darkNear(b.right(), cy, 0.3))
                << "box " << b.x() << ", " << b.y() << ", " << b.width() << " x " << b.height();
        }
    }
}

TEST_F(Preview, RegisterShowsThePagesThePdfGets)
{
    addMarked(35);
    expectPreviewIsThePdf(fx, host, settings(), out.file("r.pdf"), false, 2);
}

TEST_F(Preview, CertificatesShowThePagesThePdfGets)
{
    test::addSampleIndividual(fx);
    addMarked(2);
    expectPreviewIsThePdf(fx, host, test::writeSampleSettings(fx), out.file("s.pdf"), true, 3);
}

/// The certificate numbers in the register's first column of a page, first and last.
std::string numberRange(const test::PdfPage &page)
{
    std::vector<int> n;
    for (const test::PdfWord &w : page.words)
        if (std::abs(w.x1 - (1.06 + 20.90)) < 0.3 && w.text.find_first_not_of("0123456789") == std::string::npos)
            n.push_back(std::stoi(w.text));
    return n.empty() ? std::string("-") : std::to_string(n.front()) + "-" + std::to_string(n.back());
}

/// A print dialog that answers as scripted, points the printer at a PDF file and chooses the
/// pages given; it records the page count it was offered.
class RangePrintDialog : public test::ScriptedDialogs
{
public:
    RangePrintDialog(std::string path, QPageRanges pages) : m_path(std::move(path)), m_pages(pages) {}
    std::vector<int> offered;
    bool choosePrintJob(QPrinter &printer, int &copies, int pageCount) override
    {
        offered.push_back(pageCount);
        EXPECT_EQ(printer.printRange(), QPrinter::AllPages) << "every print starts from all pages";
        if (!choosePrinter(printer, copies))
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_path));
        if (!m_pages.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(m_pages);
        }
        return true;
    }

private:
    std::string m_path;
    QPageRanges m_pages;
};

QPageRanges pagesTwoToThree()
{
    QPageRanges r;
    r.addRange(2, 3);
    return r;
}

TEST_F(Preview, PageRangeOfThePrintDialogPrintsThosePagesOfEveryCopy)
{
    addMarked(170);   // 29 + 3 x 44 + 9 rows: five pages
    const std::string pdf = out.file("range.pdf");
    RangePrintDialog dialogs(pdf, pagesTwoToThree());
    dialogs.printers = {2};
    runPrintRegister(fx.db(), settings(), host, dialogs);
    EXPECT_EQ(dialogs.offered, (std::vector<int>{5}));
    const auto pages = test::readPdf(pdf);
    ASSERT_EQ(pages.size(), 4u);
    const char *expected[] = {"30-73", "74-117", "30-73", "74-117"};
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(numberRange(pages[p]), expected[p]) << "page " << p + 1;
    EXPECT_FALSE(pages[0].contains("РЕЕСТР"));
    EXPECT_FALSE(pages[1].contains("Итого:"));

    // A range past the last page prints nothing; the next print offers all pages again.
    QPageRanges beyond;
    beyond.addRange(7, 9);
    std::filesystem::remove(pdf);
    RangePrintDialog past(pdf, beyond);
    past.printers = {1};
    runPrintRegister(fx.db(), settings(), host, past);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    RangePrintDialog all(pdf, {});
    all.printers = {1};
    runPrintRegister(fx.db(), settings(), host, all);
    EXPECT_EQ(test::readPdf(pdf).size(), 5u);
}

/// Acts on the preview window once it is up (a modal window runs its own loop); gives up and
/// closes whatever is modal after a while, so that a missing window fails rather than hangs.
void whenPreviewShows(const std::function<void(TFormPreview &)> &act)
{
    QTimer::singleShot(0, [act] {
        auto *form = qobject_cast<TFormPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr) << "no preview window";
        act(*form);
    });
    QTimer::singleShot(20000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
}

void trigger(TFormPreview &form, const char *name)
{
    auto *a = form.findChild<QAction *>(QLatin1String(name));
    ASSERT_NE(a, nullptr) << name;
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
}

QString labelText(TFormPreview &form, const char *name)
{
    auto *l = form.findChild<QLabel *>(QLatin1String(name));
    return l ? l->text() : QString();
}

TEST_F(Preview, RegisterPreviewPagesZoomsAndPrintsWhatItShowsThenPutsTheRegisterBack)
{
    addMarked(35);
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "36"}, {"LNAME", "АБРАМОВ"}});
    Table &base = fx.db().TableBase;
    base.setIndexName("NAME");
    ASSERT_TRUE(base.findKey({test::cp("АБРАМОВ")}));
    const std::string pdf = out.file("preview.pdf");
    RangePrintDialog dialogs(pdf, {});
    dialogs.printers = {std::nullopt, 2};
    bool acted = false;
    whenPreviewShows([&](TFormPreview &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Просмотр: Реестр сведений о доходах физ. лиц"));
        EXPECT_EQ(form.pageCount(), 2);
        EXPECT_EQ(labelText(form, "PageCount"), QStringLiteral("из 2"));
        EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("ActPrev"))->isEnabled());
        trigger(form, "ActNext");
        EXPECT_EQ(form.currentPage(), 2);
        EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("ActNext"))->isEnabled());
        trigger(form, "ActFirst");
        EXPECT_EQ(form.currentPage(), 1);
        trigger(form, "ActFitWidth");
        EXPECT_EQ(form.preview()->zoomMode(), PreviewView::ZoomMode::FitWidth);
        const QString zoom = labelText(form, "ZoomText");
        trigger(form, "ActZoomIn");
        EXPECT_NE(labelText(form, "ZoomText"), zoom);
        EXPECT_EQ(form.preview()->zoomMode(), PreviewView::ZoomMode::Custom);
        trigger(form, "ActFitPage");
        EXPECT_EQ(form.preview()->zoomMode(), PreviewView::ZoomMode::FitPage);
        EXPECT_EQ(host.waitDepth, 0) << "the normal cursor while the window is up";

        trigger(form, "ActPrint");   // the print dialog cancelled: the window stays
        EXPECT_TRUE(form.isVisible());
        trigger(form, "ActPrint");   // two copies: the window closes
        EXPECT_FALSE(form.isVisible());
        acted = true;
    });
    runPreviewRegister(fx.db(), settings(), host, dialogs);
    EXPECT_TRUE(acted);
    EXPECT_EQ(dialogs.offered, (std::vector<int>{2, 2}));
    const auto pages = test::readPdf(pdf);
    ASSERT_EQ(pages.size(), 4u);
    const char *expected[] = {"1-29", "30-35", "1-29", "30-35"};
    for (size_t p = 0; p < 4; ++p)
        EXPECT_EQ(numberRange(pages[p]), expected[p]) << "page " << p + 1;

    EXPECT_EQ(base.indexName(), "NAME");
    EXPECT_FALSE(base.filtered());
    EXPECT_EQ(test::utf8(base.fieldByName("LNAME").asString()), "АБРАМОВ");
    EXPECT_FALSE(base.controlsDisabled());
    // Printed into a file: the status bar and a message name it.
    EXPECT_EQ(host.statuses,
              (std::vector<std::string>{"Просмотр реестра о доходах . . .", "", "Напечатано в файл " + pdf}));
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.calls.back().kind, test::DialogKind::Inform);
    EXPECT_EQ(dialogs.calls.back().text, QStringLiteral("Напечатано в файл\n\r") + QString::fromStdString(pdf));
    EXPECT_EQ(host.waitDepth, 0);
}

/// The page of a preview painted afresh at the resolution of a picture the window keeps.
QImage paintedAfresh(PreviewPages &pages, int page, const QImage &like)
{
    QImage image = pages.blankPage(qRound(like.dotsPerMeterX() * 0.0254));
    pages.paint(page, {&image});
    return image;
}

TEST_F(Preview, TheWindowPaintsThePagesInSightAndKeepsOnlyAFew)
{
    addMarked(12);
    const ShowPreview show = [&](Report &report) {
        TFormPreview form(report, {});
        ASSERT_EQ(form.pageCount(), 12);
        PreviewPages &pages = form.preview()->pages();
        EXPECT_TRUE(pages.cachedPages().empty());   // counting the pages keeps none
        form.show();
        QApplication::processEvents();
        ASSERT_FALSE(pages.cachedPages().empty());
        EXPECT_EQ(pages.cachedPages().back(), 1);
        for (const char *act : {"ActNext", "ActLast", "ActPrev", "ActFirst", "ActLast"}) {
            trigger(form, act);
            QApplication::processEvents();
            EXPECT_LE(pages.cachedPages().size(), PreviewPages::kCachedPages) << act;
        }
        // The picture shown for the last page is that page, as the page loop paints it now.
        const QImage *last = pages.cachedImage(12);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(*last, paintedAfresh(pages, 12, *last));
        EXPECT_NE(*last, paintedAfresh(pages, 11, *last));
        for (int never = 5; never <= 9; ++never)   // never in sight
            EXPECT_EQ(pages.cachedImage(never), nullptr) << never;
        form.rethrowPaintError();
    };
    ASSERT_EQ(previewCertificates(fx.db(), settings(), host, show), PrintOutcome::Previewed);
}

TEST_F(Preview, APageThatFailsToPaintClosesTheWindowAndReachesTheCommand)
{
    addMarked(3);
    const ShowPreview show = [&](Report &report) {
        TFormPreview form(report, {});
        const std::function<void()> own = report.startPage;
        report.startPage = [own] {
            if (own)
                own();
            throw std::runtime_error("нет памяти для страницы");
        };
        form.show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        report.startPage = own;
        EXPECT_FALSE(form.isVisible());
        EXPECT_THROW(form.rethrowPaintError(), std::runtime_error);
        form.rethrowPaintError();   // once
    };
    ASSERT_EQ(previewCertificates(fx.db(), settings(), host, show), PrintOutcome::Previewed);
}

TEST_F(Preview, NothingMarkedWarnsAsThePrintDoesAndShowsNoWindow)
{
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    test::ScriptedDialogs dialogs;
    runPreviewCertificates(fx.db(), settings(), host, dialogs);
    runPreviewRegister(fx.db(), settings(), host, dialogs);
    EXPECT_EQ(dialogs.texts(test::DialogKind::Warn),
              (QStringList{QStringLiteral("Нет отмеченных физ.лиц\n\rдля печати справок"),
                           QStringLiteral("Нет отмеченных физ.лиц\n\rдля печати реестра")}));
    EXPECT_EQ(dialogs.count(test::DialogKind::ChoosePrinter), 0);
    EXPECT_EQ(host.waitDepth, 0);
}

} // namespace
