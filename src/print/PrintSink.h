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
struct PageSetup;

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

/// All jobs one after another into one PDF file, written to a temporary file beside it and
/// put in its place by finish(); a sink destroyed unfinished leaves no file behind.
class PdfFileSink : public PrintSink
{
public:
    explicit PdfFileSink(const QString &path);
    ~PdfFileSink() override;

    QPagedPaintDevice &beginJob(const QString &title) override;
    QPainter &painter() override;
    void newPage() override;
    void endJob() override {}
    /// Completes the file; throws when it cannot be written.
    void finish() override;
    /// Jobs begun so far.
    int jobCount() const { return m_jobs; }

private:
    QString m_path;
    QString m_partPath;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_jobs = 0;
};

/// Lays the report out and paints it as `copies` print jobs, each from a fresh layout (the
/// report's events start afresh every time). Of each copy only the pages in `pages` (1-based)
/// are painted, all when it is empty; a copy that would hold no page starts no job. The layout
/// pass of a copy ends with the last chosen page.
void printReport(Report &report, PageSink &sink, int copies, const QPageRanges &pages = {});

} // namespace dv
