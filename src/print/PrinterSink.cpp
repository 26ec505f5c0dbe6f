#include "PrinterSink.h"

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
    if (!m_painter.isActive() && !m_painter.begin(&m_printer))
        throw std::runtime_error("Не удалось начать печать на принтере «" + m_printer.printerName().toStdString() + "»");
    return m_painter;
}

void PrinterSink::newPage()
{
    if (!m_printer.newPage())
        throw std::runtime_error("Ошибка печати: не удалось начать новую страницу");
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
}

} // namespace dv
