// The pages of one PDF file painted on several threads: each thread paints runs of pages into a
// part file of its own, and the parts are joined in page order once every page is painted.
#pragma once

#include "print/PagePlan.h"
#include "print/PdfJoin.h"
#include "print/PrintSink.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace dv {

class Report;

class PdfPartWriter : public ThreadedPages
{
public:
    /// Pages go in runs of this many to the threads in turn: run i to thread i mod threads.
    static constexpr int kRunPages = 16;
    /// Runs that may wait for a thread before the layout pass waits in turn; with the run being
    /// painted they bound what memory the pages laid out ahead take.
    static constexpr size_t kRunsAhead = 2;

    /// Part i is written to partBase + "." + i (1-based).
    PdfPartWriter(const QString &partBase, int threads);
    /// Stops the threads; removes the parts.
    ~PdfPartWriter() override;

    void startJob(const Report &report, const QString &title) override;
    void addPage(const PagePlan &plan, int page) override;
    void endJob() override;

    int jobCount() const { return m_jobs; }
    int pageCount() const { return m_pages; }
    /// Waits until every page is painted and writes the file at path (whose name failures
    /// show as shownPath): the only part put in its place, or the parts joined. Throws
    /// std::runtime_error with a Russian text when a page could not be painted or a file
    /// written.
    void finish(const QString &path, const QString &shownPath);

private:
    struct Run
    {
        const Report *report = nullptr;
        QString title;
        std::vector<std::vector<PlacedBand>> pages;
    };
    struct Part;

    std::vector<std::unique_ptr<Part>> m_parts;
    std::mutex m_mutex;
    std::condition_variable m_work;   ///< a run queued, or the end
    std::condition_variable m_room;   ///< a run taken, or a thread failed
    bool m_closing = false;     ///< every page handed on: paint what is queued, then close
    bool m_abandoned = false;   ///< the print is given up: stop at once
    bool m_failed = false;
    std::exception_ptr m_error;

    // the layout pass's side
    QString m_partBase;
    Run m_run;
    std::vector<PartPages> m_order;   ///< where the file's pages are, run by run
    int m_jobs = 0;
    int m_pages = 0;
    bool m_started = false;

    void startThreads();
    void handOn();
    void stop();
    void rethrowFailure();
    void work(Part &part);
    static void paintRun(Part &part, Run &run);
    static void closePart(Part &part);
    static void dropPart(Part &part) noexcept;
};

} // namespace dv
