#include "print/PrintSink.h"

#include "platform/PathText.h"

#include "print/PdfParts.h"
#include "print/PrintFiles.h"
#include "print/PrintText.h"
#include "print/Report.h"
#include "print/ReportPainter.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QThread>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include <cerrno>
#include <unistd.h>

namespace dv {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

QString shownError(int code)
{
    return QString::fromStdString(systemErrorText(code));
}

QString errorOf(const QFileDevice &file)
{
    return QString::fromStdString(systemErrorTextFor(file.errorString().toStdString()));
}

} // namespace

DeviceGeometry PrintSink::startJob(const QString &title, const PageSetup &page)
{
    return DeviceGeometry::prepare(beginJob(title), page);
}

int PdfFileSink::defaultThreads()
{
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

PdfFileSink::PdfFileSink(const QString &path, int threads) : m_path(path), m_threads(threads)
{
}

PdfFileSink::~PdfFileSink()
{
    m_parts.reset();
    if (m_partFolderFd >= 0) {
        std::error_code ec;
        std::filesystem::remove_all(platform::pathOf(localPath(m_partFolder)), ec);
        ::close(m_partFolderFd);
    }
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file)
        m_file->close();
    if (m_partFd >= 0) {
        QFile::remove(m_partPath);
        ::close(m_partFd);
    }
}

void PdfFileSink::makeTemporary()
{
    if (m_partFd >= 0)
        return;
    m_partFd = createTemporaryBeside(m_path, m_partPath);
    if (m_partFd < 0)
        fail(QStringLiteral("Не удалось создать файл %1: %2").arg(m_path, shownError(errno)));
}

void PdfFileSink::makePartFolder()
{
    // $TMPDIR as it is: QDir::tempPath() gives no folder at all for one that is missing.
    QString temporary = qEnvironmentVariable("TMPDIR");
    if (temporary.isEmpty())
        temporary = QStringLiteral("/tmp");
    removeStaleTemps(localPath(temporary));
    std::string folder;
    m_partFolderFd = createTempFolder(localPath(temporary + QStringLiteral("/dorvesta-print")), folder);
    if (m_partFolderFd < 0)
        fail(QStringLiteral("Не удалось создать временную папку в %1: %2").arg(temporary, shownError(errno)));
    m_partFolder = QString::fromStdString(folder);
}

QPagedPaintDevice &PdfFileSink::beginJob(const QString &title)
{
    if (!m_writer) {
        makeTemporary();
        m_file = std::make_unique<QFile>();
        if (!m_file->open(m_partFd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            fail(QStringLiteral("Не удалось создать файл %1: %2").arg(m_path, errorOf(*m_file)));
        m_writer = std::make_unique<QPdfWriter>(m_file.get());
        m_writer->setTitle(title);
        m_writer->setCreator(QStringLiteral("Дорвеста 2.0"));
        m_painter = std::make_unique<QPainter>();
    } else {
        m_writer->newPage();
    }
    ++m_jobs;
    return *m_writer;
}

QPainter &PdfFileSink::painter()
{
    if (!m_painter->isActive() && !m_painter->begin(m_writer.get()))
        fail(QStringLiteral("Не удалось начать запись файла %1").arg(m_path));
    return *m_painter;
}

void PdfFileSink::newPage()
{
    m_writer->newPage();
}

int PdfFileSink::jobCount() const
{
    return m_jobs + (m_parts ? m_parts->jobCount() : 0);
}

ThreadedPages *PdfFileSink::threadedPages()
{
    if (m_threads <= 1 || m_writer)
        return nullptr;
    if (!m_parts) {
        makeTemporary();   // a folder the file cannot be written to fails the print before any page
        makePartFolder();
        m_parts = std::make_unique<PdfPartWriter>(m_partFolder + QStringLiteral("/part"), m_threads);
    }
    return m_parts.get();
}

void PdfFileSink::expectPages(long long pages)
{
    if (pages < kFewestThreadedPages && !m_parts)
        m_threads = 1;
}

void PdfFileSink::finish()
{
    if (m_parts && m_parts->pageCount() > 0) {
        m_parts->finish(m_partPath, m_path);
        m_parts.reset();
        putInPlace();
        return;
    }
    m_parts.reset();
    if (!m_writer)
        beginJob(QString());   // an empty document still is a valid file
    if (!m_painter->isActive())
        painter();
    m_painter->end();
    m_writer.reset();
    const bool ok = m_file->flush() && m_file->error() == QFileDevice::NoError;
    m_file->close();
    if (!ok)
        fail(QStringLiteral("Ошибка записи файла %1: %2").arg(m_path, errorOf(*m_file)));
    m_file.reset();
    putInPlace();
}

void PdfFileSink::putInPlace()
{
    std::error_code ec;
    std::filesystem::rename(platform::pathOf(localPath(m_partPath)), platform::pathOf(localPath(m_path)), ec);
    if (ec) {
        QFile::remove(m_partPath);
        ::close(m_partFd);
        m_partFd = -1;
        fail(QStringLiteral("Не удалось записать файл %1: %2").arg(m_path, shownError(ec.value())));
    }
    ::close(m_partFd);   // the lock goes with it
    m_partFd = -1;
}

void printReport(Report &report, PageSink &sink, int copies, const QPageRanges &pages)
{
    const auto chosen = [&pages](int page) { return pages.isEmpty() || pages.contains(page + 1); };
    const int lastChosen = pages.isEmpty() ? -1 : pages.lastPage() - 1;
    ThreadedPages *threaded = sink.threadedPages();
    for (int copy = 0; copy < copies; ++copy) {
        // Each page is painted as soon as the layout pass completes it (or handed on whole to
        // the sink's threads), and then dropped; the job begins with the first chosen page.
        std::optional<ReportPainter> paint;
        bool begun = false;
        report.layoutPages([&](const PagePlan &plan, int page) {
            if (page == lastChosen)
                report.endLayout();
            if (!chosen(page))
                return;
            if (threaded) {
                if (!begun)
                    threaded->startJob(report, fromCp1251(report.title));
                begun = true;
                threaded->addPage(plan, page);
                return;
            }
            if (!paint) {
                const DeviceGeometry geometry = sink.startJob(fromCp1251(report.title), report.page);
                paint.emplace(report, sink.painter(), geometry);
            } else {
                sink.newPage();
            }
            paint->paintPage(plan, page);
        });
        if (threaded) {
            if (!begun)
                return;
            threaded->endJob();
            continue;
        }
        if (!paint)
            return;
        sink.endJob();
    }
}

} // namespace dv
