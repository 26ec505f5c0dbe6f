#include "PrinterSink.h"

#include <QFile>
#include <QPrinter>

#include <stdexcept>

namespace dv {

PrinterSink::PrinterSink(QPrinter &printer) : m_printer(printer)
{
    m_printer.setCopyCount(1);
    m_printer.setCollateCopies(false);
    m_toFile = !m_printer.outputFileName().isEmpty();
}

PrinterSink::~PrinterSink()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_toFile && m_begun && !m_finished)
        QFile::remove(m_printer.outputFileName());   // no half file is left behind
}

void PrinterSink::fileFailed(const char *what) const
{
    throw std::runtime_error(QStringLiteral("%1 %2").arg(QString::fromUtf8(what), m_printer.outputFileName()).toStdString());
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
    if (!m_painter.isActive() && !m_painter.begin(&m_printer)) {
        if (m_toFile)
            fileFailed("Не удалось создать файл");
        throw std::runtime_error("Не удалось начать печать на принтере «" + m_printer.printerName().toStdString() + "»");
    }
    m_begun = true;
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
    if (m_painter.isActive() && !m_painter.end())
        throw std::runtime_error("Ошибка печати: задание не передано на принтер");
    if (m_toFile && m_begun) {
        // The printer does not tell a failed write at the end of its file (the fonts, the
        // cross-reference table): a file written whole ends with its end-of-file mark.
        const QByteArray endMark = QByteArray(2, '%') + "EOF";
        QFile file(m_printer.outputFileName());
        const qint64 size = file.size();
        const bool whole = file.open(QIODevice::ReadOnly) && size >= 6 && file.seek(size - 6)
                           && file.read(6).contains(endMark);
        file.close();
        if (!whole)
            fileFailed("Ошибка записи файла");
    }
    m_finished = true;
}

} // namespace dv
