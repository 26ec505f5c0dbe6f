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

/// One or more print jobs. Every job begins on a fresh page; endJob finishes it.
/// Failures throw std::runtime_error with a Russian UTF-8 text.
class PrintSink
{
public:
    virtual ~PrintSink() = default;
    /// Starts a job under this title and returns the device, ready to be set up and painted.
    virtual QPagedPaintDevice &beginJob(const QString &title) = 0;
    /// The painter of the running job (active on the device).
    virtual QPainter &painter() = 0;
    virtual void newPage() = 0;
    virtual void endJob() = 0;
    /// After the last job: completes what the sink writes; throws when it cannot.
    virtual void finish() {}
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
/// are painted, all when it is empty; a copy that would hold no page starts no job.
void printReport(Report &report, PrintSink &sink, int copies, const QPageRanges &pages = {});

} // namespace dv
