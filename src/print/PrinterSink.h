// Print jobs on a printer chosen in the print dialog.
#pragma once

#include "PrintSink.h"

#include <QPainter>

class QPrinter;

namespace dv {

/// Every job is a print job of its own on the printer (its own copy count stays 1). A printer
/// that prints to a file puts all jobs one after another into that one file, since a second
/// job would replace the first; a print to a file that fails or is given up removes the file.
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
    bool m_begun = false;      ///< the printer has opened its file
    bool m_finished = false;
    int m_jobs = 0;

    [[noreturn]] void fileFailed(const char *what) const;
};

} // namespace dv
