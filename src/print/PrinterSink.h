// Print jobs on a printer chosen in the print dialog.
#pragma once

#include "print/PrintSink.h"

#include <QPainter>
#include <QString>

class QPrinter;

namespace dv {

/// Every job is a print job of its own on the printer (its own copy count stays 1). A printer
/// that prints to a file puts all jobs one after another into that one file, since a second
/// job would replace the first. It writes them to a temporary file beside it (hidden, named as
/// the system's other temporaries, so that one a killed run leaves is removed by the next),
/// put in place by finish() once written whole: a print that fails or is given up leaves the
/// file as it was.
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
    QString m_path;        ///< the file chosen in the dialog
    QString m_tempPath;    ///< what the printer writes, once made
    int m_tempFd = -1;     ///< holds its lock
    int m_jobs = 0;

    void makeTemporary();
    void dropTemporary();
    [[noreturn]] void fileFailed(const char *what, const QString &reason = {});
};

} // namespace dv
