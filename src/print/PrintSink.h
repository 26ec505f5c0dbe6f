// Where a report goes: print jobs on a paged device.
#pragma once

#include <QPageRanges>
#include <QString>

#include <memory>

class QPainter;
class QPagedPaintDevice;
class QPdfWriter;
class QFile;

namespace dv {

class Report;
struct DeviceGeometry;
struct PagePlan;
struct PageSetup;

class PdfPartWriter;

/// Pages painted away from the layout pass, on threads of their own: the page loop hands each
/// page on whole (its bands and their texts) instead of painting it on a painter.
class ThreadedPages
{
public:
    virtual ~ThreadedPages() = default;
    /// Starts a job of that report under this title on the report's page setup.
    virtual void startJob(const Report &report, const QString &title) = 0;
    /// Takes the page (plan.pages[page]) for painting; rethrows what a thread failed with.
    virtual void addPage(const PagePlan &plan, int page) = 0;
    virtual void endJob() = 0;
};

/// Where the page loop paints: one or more jobs of pages. Every job begins on a fresh page;
/// endJob finishes it. Failures throw std::runtime_error with a Russian UTF-8 text.
class PageSink
{
public:
    virtual ~PageSink() = default;
    /// Starts a job under this title on pages of that setup; returns how millimetres of the
    /// printable area map onto the job's pages.
    virtual DeviceGeometry startJob(const QString &title, const PageSetup &page) = 0;
    /// The painter of the running job (active on the current page).
    virtual QPainter &painter() = 0;
    virtual void newPage() = 0;
    virtual void endJob() = 0;
    /// After the last job: completes what the sink writes; throws when it cannot.
    virtual void finish() {}
    /// A sink that paints on threads of its own takes the pages there; none: the page loop
    /// paints them on painter().
    virtual ThreadedPages *threadedPages() { return nullptr; }
    /// Told before the first job how many pages the jobs will hold in all, when that is known.
    virtual void expectPages(long long pages) { (void)pages; }
};

/// Print jobs on a paged device (a printer, a PDF writer).
class PrintSink : public PageSink
{
public:
    /// Starts a job under this title and returns the device, ready to be set up and painted.
    virtual QPagedPaintDevice &beginJob(const QString &title) = 0;
    /// Sets the device beginJob gives to the page and measures it.
    DeviceGeometry startJob(const QString &title, const PageSetup &page) final;
};

/// All jobs one after another into one PDF file, written to a temporary file beside it (hidden,
/// named as the system's other temporaries, so that one a killed run leaves is removed by the
/// next) and put in its place by finish(); a sink destroyed unfinished leaves no file behind.
///
/// With more than one thread the page loop's pages are painted on that many threads, each into
/// a part file in a temporary folder of the user's temporary files ($TMPDIR, /tmp without it),
/// and finish() joins the parts in page order into the file's temporary: the same pages,
/// each painted as on one thread, with each part's fonts embedded in the file. The join copies
/// the parts object by object, so memory stays flat whatever the page count. Jobs expected to
/// hold fewer than kFewestThreadedPages pages, which threads would hardly speed up, are painted
/// on the calling thread, page by page, as on one thread.
class PdfFileSink : public PrintSink
{
public:
    static constexpr long long kFewestThreadedPages = 64;
    /// Threads for the pages of a print: the hardware's, at most four.
    static int defaultThreads();

    explicit PdfFileSink(const QString &path, int threads = defaultThreads());
    ~PdfFileSink() override;

    QPagedPaintDevice &beginJob(const QString &title) override;
    QPainter &painter() override;
    void newPage() override;
    void endJob() override {}
    /// Completes the file; throws when it cannot be written.
    void finish() override;
    /// Jobs begun so far.
    int jobCount() const;
    ThreadedPages *threadedPages() override;
    void expectPages(long long pages) override;

private:
    QString m_path;
    QString m_partPath;   ///< the temporary beside the file, once made
    int m_partFd = -1;    ///< holds its lock
    QString m_partFolder; ///< the threads' parts, once made
    int m_partFolderFd = -1;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_jobs = 0;
    int m_threads = 1;
    std::unique_ptr<PdfPartWriter> m_parts;

    void makeTemporary();
    void makePartFolder();
    void putInPlace();
};

/// Lays the report out and paints it as `copies` print jobs, each from a fresh layout (the
/// report's events start afresh every time). Of each copy only the pages in `pages` (1-based)
/// are painted, all when it is empty; a copy that would hold no page starts no job. The layout
/// pass of a copy ends with the last chosen page.
void printReport(Report &report, PageSink &sink, int copies, const QPageRanges &pages = {});

} // namespace dv
