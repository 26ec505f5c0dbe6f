#include "print/PrinterSink.h"

#include "platform/PathText.h"

#include "print/PrintFiles.h"

#include "data/SystemError.h"

#include <QFile>
#include <QPrinter>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace dv {


PrinterSink::PrinterSink(QPrinter &printer) : m_printer(printer)
{
    m_printer.setCopyCount(1);
    m_printer.setCollateCopies(false);
    m_path = m_printer.outputFileName();
    m_toFile = !m_path.isEmpty();
}

PrinterSink::~PrinterSink()
{
    if (m_painter.isActive())
        m_painter.end();
    dropTemporary();
}

void PrinterSink::makeTemporary()
{
    m_tempFd = createTemporaryBeside(m_path, m_tempPath);
    if (m_tempFd < 0)
        fileFailed("Не удалось создать файл", QString::fromStdString(systemErrorText(errno)));
    m_printer.setOutputFileName(m_tempPath);
}

void PrinterSink::dropTemporary()
{
    if (m_tempFd < 0)
        return;
    QFile::remove(m_tempPath);
    ::close(m_tempFd);
    m_tempFd = -1;
    m_printer.setOutputFileName(m_path);   // the dialog offers the chosen file again
}

void PrinterSink::fileFailed(const char *what, const QString &reason)
{
    if (m_painter.isActive())
        m_painter.end();   // the printer lets go of its file before it goes
    dropTemporary();
    QString text = QStringLiteral("%1 %2").arg(QString::fromUtf8(what), m_path);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    throw std::runtime_error(text.toStdString());
}

QPagedPaintDevice &PrinterSink::beginJob(const QString &title)
{
    if (m_toFile && m_painter.isActive())
        m_printer.newPage();
    else
        m_printer.setDocName(title);
    ++m_jobs;
    return m_printer;
}

QPainter &PrinterSink::painter()
{
    if (m_toFile && m_tempFd < 0)
        makeTemporary();
    if (!m_painter.isActive() && !m_painter.begin(&m_printer)) {
        if (m_toFile)
            fileFailed("Не удалось создать файл");
        throw std::runtime_error("Не удалось начать печать на принтере «" + m_printer.printerName().toStdString() + "»");
    }
    return m_painter;
}

void PrinterSink::newPage()
{
    if (!m_printer.newPage()) {
        if (m_toFile)
            fileFailed("Ошибка записи файла");   // the printer's file could not be written
        throw std::runtime_error("Ошибка печати: не удалось начать новую страницу");
    }
}

void PrinterSink::endJob()
{
    if (!m_toFile && m_painter.isActive() && !m_painter.end())
        throw std::runtime_error("Ошибка печати: задание не передано на принтер");
}

void PrinterSink::finish()
{
    if (m_painter.isActive() && !m_painter.end()) {
        if (m_toFile)
            fileFailed("Ошибка записи файла");
        throw std::runtime_error("Ошибка печати: задание не передано на принтер");
    }
    if (m_tempFd < 0)
        return;
    // The printer does not tell a failed write at the end of its file (the fonts, the
    // cross-reference table): a file written whole ends with its end-of-file mark.
    const QByteArray endMark = QByteArray(2, '%') + "EOF";
    QFile file(m_tempPath);
    const qint64 size = file.size();
    const bool whole = file.open(QIODevice::ReadOnly) && size >= 6 && file.seek(size - 6)
                       && file.read(6).contains(endMark);
    file.close();
    if (!whole)
        fileFailed("Ошибка записи файла");
    std::error_code ec;
    std::filesystem::rename(platform::pathOf(localPath(m_tempPath)), platform::pathOf(localPath(m_path)), ec);
    if (ec)
        fileFailed("Не удалось записать файл", QString::fromStdString(systemErrorText(ec.value())));
    ::close(m_tempFd);   // the lock goes with it
    m_tempFd = -1;
    m_printer.setOutputFileName(m_path);
}

} // namespace dv
