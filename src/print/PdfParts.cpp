/*
 * Spreads report pages over several threads that each paint a temporary PDF, then makes one file
 * of them. The layout pass collects pages into runs and queues each run for the next part in turn,
 * waiting when that queue is full. Each thread takes runs from its own queue, paints them and
 * closes its part once the queue is empty and no more will come. One mutex guards the queues, the
 * flags and the first failure, which surfaces in the layout pass. Calls go startJob, addPage,
 * endJob for each job, then finish; every report must live until finish returns or the writer is
 * destroyed.
 */
#include "print/PdfParts.h"

#include "platform/PathText.h"

#include "print/PrintFiles.h"
#include "print/Report.h"
#include "print/ReportPainter.h"
#include "data/SystemError.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

namespace dv {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

QString errorOf(const QFileDevice &file)
{
    return QString::fromStdString(systemErrorTextFor(file.errorString().toStdString()));
}

} // namespace

/// A thread and the part file it paints. The queue is shared with the layout pass (under the
/// writer's mutex); everything else belongs to the thread until it has ended.
struct PdfPartWriter::Part
{
    QString path;
    std::thread thread;
    std::deque<Run> queue;
    int pages = 0;   ///< pages handed to it (the layout pass's count)

    std::unique_ptr<QFile> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::optional<ReportPainter> paint;
    const Report *paintedFor = nullptr;
    int painted = 0;
};

PdfPartWriter::PdfPartWriter(const QString &partBase, int threads) : m_partBase(partBase)
{
    // At least one part exists even for zero or negative threads, so the modulo in handOn never
    // divides by zero.
    for (int i = 0; i < std::max(threads, 1); ++i) {
        auto part = std::make_unique<Part>();
        part->path = partBase + QStringLiteral(".%1").arg(i + 1);
        m_parts.push_back(std::move(part));
    }
}

PdfPartWriter::~PdfPartWriter()
{
    {
        // Set before stop(), so that threads drop queued runs instead of painting them. The files
        // are removed only after the join, when no thread can still be writing one.
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
    }
    stop();
    for (auto &part : m_parts)
        QFile::remove(part->path);
}

void PdfPartWriter::startThreads()
{
    for (auto &part : m_parts)
        part->thread = std::thread([this, p = part.get()] { work(*p); });
    m_started = true;
}

void PdfPartWriter::stop()
{
    {
        // The flag changes under the mutex, so a thread cannot miss it between testing its
        // condition and going to sleep. A second call does no harm, as joined threads are no
        // longer joinable.
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_work.notify_all();
    for (auto &part : m_parts)
        if (part->thread.joinable())
            part->thread.join();
}

void PdfPartWriter::rethrowFailure()
{
    // Called with the threads stopped, or under the mutex.
    if (m_error)
        std::rethrow_exception(m_error);
}

void PdfPartWriter::startJob(const Report &report, const QString &title)
{
    if (!m_started)
        startThreads();
    m_run = Run{&report, title, {}};
    ++m_jobs;
}

void PdfPartWriter::addPage(const PagePlan &plan, int page)
{
    std::vector<PlacedBand> &bands = m_run.pages.emplace_back();
    // The bands are copied into the run, which a thread may paint long after this call.
    for (int i : plan.pages.at(size_t(page)))
        bands.push_back(plan.bands[size_t(i)]);
    ++m_pages;
    if (int(m_run.pages.size()) == kRunPages)
        handOn();
}

void PdfPartWriter::endJob()
{
    // A short last run goes out here, so that a run never mixes pages of two reports.
    if (!m_run.pages.empty())
        handOn();
}

void PdfPartWriter::handOn()
{
    // Short runs count in the rotation too: 40 pages on 2 threads make runs of 16, 16 and 8 for
    // parts 0, 1 and 0.
    const int index = int(m_order.size() % m_parts.size());
    Part &part = *m_parts[size_t(index)];
    const int count = int(m_run.pages.size());
    {
        std::unique_lock lock(m_mutex);
        // Waking on failure matters: a failed thread takes no more runs, and its full queue would
        // block the layout pass forever.
        m_room.wait(lock, [&] { return m_failed || part.queue.size() < kRunsAhead; });
        if (m_failed)
            rethrowFailure();
        part.queue.push_back(Run{m_run.report, m_run.title, std::move(m_run.pages)});
    }
    // All threads share this condition, so waking just one might pick a thread whose own queue is
    // empty.
    m_work.notify_all();
    m_run.pages.clear();
    part.pages += count;
    m_order.push_back(PartPages{index, count});
}

void PdfPartWriter::work(Part &part)
{
    try {
        bool complete = false;
        for (;;) {
            Run run;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [&] { return m_closing || m_abandoned || m_failed || !part.queue.empty(); });
                // Failure and abandonment come before the queue, while closing alone lets the loop
                // drain it first.
                if (m_abandoned || m_failed)
                    break;
                if (part.queue.empty()) {
                    complete = true;   // closing, and nothing left to paint
                    break;
                }
                run = std::move(part.queue.front());
                part.queue.pop_front();
            }
            m_room.notify_all();
            paintRun(part, run);
        }
        if (complete)
            closePart(part);
    } catch (...) {
        {
            std::lock_guard lock(m_mutex);
            // The first failure is kept; the other threads see m_failed and leave without closing
            // their parts.
            if (!m_failed)
                m_error = std::current_exception();
            m_failed = true;
        }
        m_room.notify_all();
        m_work.notify_all();
    }
    // A part given up is ended here all the same: its painter and writer use the fonts of this
    // thread, which go when the thread ends.
    dropPart(part);
}

void PdfPartWriter::paintRun(Part &part, Run &run)
{
    // Created on the first run, so a thread that gets none leaves no file.
    if (!part.writer) {
        part.file = std::make_unique<QFile>(part.path);
        if (!part.file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(QStringLiteral("Не удалось создать временный файл %1: %2").arg(part.path, errorOf(*part.file)));
        part.writer = std::make_unique<QPdfWriter>(part.file.get());
        // Part 0 gets the first run and joinPdfParts takes the title from the first part, so the
        // file bears the first job's title.
        part.writer->setTitle(run.title);
        part.writer->setCreator(QStringLiteral("Дорвеста 2.0"));
        part.painter = std::make_unique<QPainter>();
    }
    for (const std::vector<PlacedBand> &bands : run.pages) {
        // The writer starts with a page open, so only later pages need a new one.
        if (part.painted > 0)
            part.writer->newPage();
        if (run.report != part.paintedFor) {
            const DeviceGeometry geometry = DeviceGeometry::prepare(*part.writer, run.report->page);
            if (!part.painter->isActive() && !part.painter->begin(part.writer.get()))
                fail(QStringLiteral("Не удалось начать запись файла %1").arg(part.path));
            part.paint.emplace(*run.report, *part.painter, geometry);
            part.paintedFor = run.report;
        }
        part.paint->paintPage(bands);
        ++part.painted;
    }
}

void PdfPartWriter::dropPart(Part &part) noexcept
{
    try {
        part.paint.reset();
        // After closePart all of these are already null and nothing happens here.
        if (part.painter && part.painter->isActive())
            part.painter->end();
        part.painter.reset();
        part.writer.reset();
        part.file.reset();
    } catch (...) {
    }
}

void PdfPartWriter::closePart(Part &part)
{
    if (!part.writer)
        return;
    // Users go before what they use: ReportPainter, painter, writer, then file. The writer
    // completes the PDF as it ends, so the flush has to come after it.
    part.paint.reset();
    if (part.painter->isActive())
        part.painter->end();
    part.painter.reset();
    part.writer.reset();
    const bool ok = part.file->flush() && part.file->error() == QFileDevice::NoError;
    // The error text is taken while the file object still exists.
    const QString error = errorOf(*part.file);
    part.file->close();
    part.file.reset();
    if (!ok)
        fail(QStringLiteral("Ошибка записи временного файла %1: %2").arg(part.path, error));
}

void PdfPartWriter::finish(const QString &path, const QString &shownPath)
{
    endJob();
    // After the join no thread touches the parts or m_error, so the rest runs without the mutex.
    stop();
    rethrowFailure();
    std::vector<std::string> parts;
    // Parts without pages have no file and are left out. With 3 threads and 20 pages the runs are
    // 16 and 4, giving 0, 1, -1; m_order never names a part marked -1.
    std::vector<int> partIndex(m_parts.size(), -1);
    for (size_t i = 0; i < m_parts.size(); ++i)
        if (m_parts[i]->pages > 0) {
            partIndex[i] = int(parts.size());
            parts.push_back(localPath(m_parts[i]->path));
        }
    if (parts.empty())
        throw std::logic_error("PdfPartWriter::finish: no pages");
    std::error_code ec;
    if (parts.size() == 1) {
        // One part holds every page: it is the file (copied, since the parts may lie on another
        // file system).
        std::filesystem::copy_file(platform::pathOf(parts.front()), platform::pathOf(localPath(path)), std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            fail(QStringLiteral("Не удалось записать файл %1: %2").arg(shownPath, QString::fromStdString(systemErrorText(ec.value()))));
        return;
    }
    std::vector<PartPages> order = m_order;
    for (PartPages &run : order)
        run.part = partIndex[size_t(run.part)];
    try {
        joinPdfParts(parts, order, localPath(path));
    } catch (const std::logic_error &) {
        // Must precede the std::exception handler, which would otherwise turn a logic error into a
        // write failure.
        throw;
    } catch (const std::exception &e) {
        // Passing ec keeps a failed removal from throwing and hiding the join's own error.
        std::filesystem::remove(platform::pathOf(localPath(path)), ec);
        fail(QStringLiteral("Не удалось записать файл %1: %2").arg(shownPath, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace dv
