// A PDF file whose pages are painted on several threads into parts that are joined in page
// order: the same pages as painted on one thread, and nothing left behind when a print fails.
#include "GuiApp.h"
#include "NumberedRows.h"
#include "PdfProbe.h"
#include "print/PrintSink.h"
#include "FileSizeLimit.h"
#include "print/Report.h"
#include "print/ReportData.h"
#include "data/SystemError.h"
#include "TempDir.h"

#include <QPageRanges>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace dv;
namespace fs = std::filesystem;

namespace {

/// A report of a page per row: a box, a rule, a caption, the row number and a name slot whose
/// text changes from row to row (and is fitted into its cell when long), so that pages differ.
struct PageReport
{
    Report report;
    test::NumberedRows rows;
    std::function<void(int row)> beforeRow;   ///< runs as each row is placed

    explicit PageReport(int n) : rows(n)
    {
        report.title = "PARTS";
        report.setData(&rows);
        ReportBand &band = report.addBand(BandKind::Detail, "D", 100);
        band.forceNewPage = true;
        band.box({10, 10, 80, 30}, 3);
        band.hrule(10, 50, 80, 1, true);
        band.caption({12, 12, 60, 0}, "FORM CAPTION", FontSpec{});
        FontSpec bold;
        bold.pointSize = 12;
        bold.bold = true;
        band.field("N", {12, 20, 30, 5}, bold, Align::Right);
        band.label("NAME", {12, 30, 25, 4.5}, FontSpec{});
        band.beforePrint = [this] {
            const int row = rows.row();
            report.setLabel("NAME", row % 3 == 0 ? "A NAME TOO LONG FOR ITS CELL " + std::to_string(row) : "NAME " + std::to_string(row));
            if (beforeRow)
                beforeRow(row);
        };
    }

    void print(const std::string &path, int threads, int copies, const QPageRanges &pages = {})
    {
        PdfFileSink sink(QString::fromStdString(path), threads);
        printReport(report, sink, copies, pages);
        sink.finish();
    }
};

std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    return names;
}

/// The user's temporary files ($TMPDIR) in a folder of the test's for the scope.
class TemporaryFilesIn
{
public:
    explicit TemporaryFilesIn(const std::string &dir)
    {
        if (const char *was = std::getenv("TMPDIR"))
            m_saved = was;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TemporaryFilesIn()
    {
        if (m_saved.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_saved.c_str(), 1);
    }

private:
    std::string m_saved;
};

/// Where the file's cross-reference table says its objects are, each one must begin: "N 0 obj".
/// (A reader that finds them anyway by scanning the file would not tell.)
void expectCrossReferencesHold(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t sx = pdf.rfind("startxref");
    ASSERT_NE(sx, std::string::npos);
    const size_t xref = std::stoull(pdf.substr(sx + 9));
    ASSERT_EQ(pdf.compare(xref, 4, "xref"), 0);
    std::istringstream table(pdf.substr(xref + 4));
    size_t first = 0, count = 0;
    table >> first >> count;
    ASSERT_EQ(first, 0u);
    for (size_t i = 0; i < count; ++i) {
        unsigned long long offset = 0;
        int generation = 0;
        char kind = 0;
        table >> offset >> generation >> kind;
        if (kind != 'n')
            continue;
        const std::string head = std::to_string(i) + " 0 obj";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << i << " at " << offset;
    }
    std::string word;
    table >> word;
    EXPECT_EQ(word, "trailer");
    EXPECT_NE(pdf.find("/Size " + std::to_string(count), xref), std::string::npos);
}

} // namespace

// Runs of pages go to the threads in turn and jobs start anywhere in a run; the joined file
// holds the pages of the one-thread file in the same order, each looking the same.
TEST(PdfParts, SamePagesAsPaintedOnOneThread)
{
    test::guiApp();
    test::TempDir dir, temporary;
    const std::string one = dir.file("one.pdf"), three = dir.file("three.pdf");
    const QPageRanges chosen = QPageRanges::fromString(QStringLiteral("2-37"));
    PageReport(40).print(one, 1, 2, chosen);
    {
        const TemporaryFilesIn parts(temporary.path());
        PageReport(40).print(three, 3, 2, chosen);
    }

    const auto expected = test::readPdf(one);
    const auto joined = test::readPdf(three);
    ASSERT_EQ(expected.size(), 72u);
    ASSERT_EQ(joined.size(), expected.size());
    for (size_t p = 0; p < joined.size(); ++p)
        EXPECT_EQ(joined[p].text(), expected[p].text()) << "page " << p + 1;
    // The first and last pages, both sides of run and job boundaries, and a fitted name.
    for (int page : {1, 16, 17, 33, 36, 37, 38, 52, 72}) {
        const QImage a = test::renderPdfPage(one, page, 100).image;
        const QImage b = test::renderPdfPage(three, page, 100).image;
        EXPECT_FALSE(a.isNull());
        EXPECT_TRUE(a == b) << "page " << page << " looks different";
    }
    EXPECT_FALSE(test::pdfFonts(three).empty()) << "no font embedded";
    expectCrossReferencesHold(three);
    EXPECT_EQ(entries(dir.path()).size(), 2u) << "parts left behind";
    EXPECT_TRUE(entries(temporary.path()).empty()) << "parts left behind";
}

// The parts go to the user's temporary files. Where no part can be made there (the folder
// is missing) the print fails before a page is painted; a part that cannot be written (a full
// disk) fails it when it is closed, and so does a joined file that cannot be written whole.
// Each time the message names the file or folder, nothing is left beside the file or among the
// temporary files, and the threads end.
TEST(PdfParts, AFileThatCannotBeWrittenFailsThePrintAndLeavesNothing)
{
    test::guiApp();
    uintmax_t whole = 0;
    {
        test::TempDir dir;
        PageReport(40).print(dir.file("whole.pdf"), 3, 1);
        whole = fs::file_size(dir.file("whole.pdf"));
    }
    struct Case
    {
        const char *name;
        bool missingFolder;
        rlim_t sizeLimit;   ///< 0: none
        const char *text;
        bool namesTheFile;   ///< or the temporary folder
    };
    for (const Case &c : {Case{"missing folder", true, 0, "Не удалось создать временную папку в ", false},
                          Case{"full disk for a part", false, 4096, "Ошибка записи временного файла ", false},
                          Case{"full disk for the file", false, rlim_t(whole * 2 / 3), "Не удалось записать файл ", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir, temporary;
        const std::string tmp = c.missingFolder ? temporary.file("gone") : temporary.path();
        const std::string path = dir.file("out.pdf");
        const TemporaryFilesIn parts(tmp);
        PageReport r(40);
        try {
            std::optional<test::FileSizeLimit> full;
            if (c.sizeLimit != 0)
                full.emplace(c.sizeLimit);
            r.print(path, 3, 1);
            FAIL() << "the print did not fail";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.text + (c.namesTheFile ? path : tmp)), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(systemErrorText(c.missingFolder ? ENOENT : EFBIG)), std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(entries(dir.path()).empty());
        EXPECT_TRUE(entries(temporary.path()).empty());
    }
}

// An error in the layout pass (a band event) ends the print there: the threads stop and the
// parts painted so far are removed.
TEST(PdfParts, ALayoutErrorMidwayLeavesNothing)
{
    test::guiApp();
    test::TempDir dir;
    const std::string path = dir.file("out.pdf");
    PageReport r(60);
    r.beforeRow = [](int row) {
        if (row == 45)
            throw std::runtime_error("row 46");
    };
    EXPECT_THROW(r.print(path, 3, 1), std::runtime_error);
    EXPECT_TRUE(entries(dir.path()).empty());
}

// A print of few pages is painted on the calling thread into the one file: one set of fonts,
// no parts. Every larger one goes to the threads, however many pages it holds.
TEST(PdfParts, ExpectedPageCountOutsideTheThreadedRangePaintsOnOneThread)
{
    test::guiApp();
    test::TempDir dir;
    {
        const std::string path = dir.file("few.pdf");
        PageReport r(40);
        PdfFileSink sink(QString::fromStdString(path), 3);
        sink.expectPages(PdfFileSink::kFewestThreadedPages - 1);
        EXPECT_EQ(sink.threadedPages(), nullptr);
        printReport(r.report, sink, 1);
        sink.finish();
        EXPECT_EQ(test::readPdf(path).size(), 40u);
    }
    PdfFileSink many(QString::fromStdString(dir.file("many.pdf")), 3);
    many.expectPages(10'000'000);
    EXPECT_NE(many.threadedPages(), nullptr);
    PdfFileSink threaded(QString::fromStdString(dir.file("threaded.pdf")), 3);
    threaded.expectPages(PdfFileSink::kFewestThreadedPages);
    EXPECT_NE(threaded.threadedPages(), nullptr);
}
