// Print jobs on a printer chosen in the print dialog.
#pragma once

#include "PrintSink.h"

#include <QPainter>

class QPrinter;

namespace dv {

/// Every job is a print job of its own on the printer (its own copy count stays 1). A printer
/// that prints to a file puts all jobs one after another into that one file, since a second
/// job would replace the first.
class PrinterSink : public PrintSink
{
public:
    explicit PrinterSink(QPrinter &printer);
    ~PrinterSink() override;

    QPagedPaintDevice &beginJob(const QString &title) override;
    QPainter &painter() override;
    void newPage() override;
    void endJob() override;
    void finish() override;

private:
    QPrinter &m_printer;
    QPainter m_painter;
    bool m_toFile = false;
    int m_jobs = 0;
};

} // namespace dv
