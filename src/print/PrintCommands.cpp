#include "PrintCommands.h"

#include "CommandHost.h"
#include "Dialogs.h"
#include "PrintRun.h"
#include "PrintText.h"
#include "PrinterSink.h"
#include "TFormPreview.h"

#include <QApplication>
#include <QPrinter>

namespace dv {

namespace {

/// The print dialog's printer, one for the run of the program: its last choices are offered
/// again at the next print. Never destroyed (it must not outlive the application object).
QPrinter &sharedPrinter()
{
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

/// Asks for printer, copies and pages. The wait cursor gives way to the normal one while the
/// dialog is up. Every print starts from all pages: a range chosen once is not offered again.
ChoosePrint printDialog(CommandHost &host, ui::Dialogs &dialogs)
{
    return [&host, &dialogs](int pageCount) {
        PrintChoice choice;
        QPrinter &printer = sharedPrinter();
        printer.setPrintRange(QPrinter::AllPages);
        printer.setPageRanges(QPageRanges());
        int copies = 1;
        host.endWait();
        bool ok = false;
        try {
            ok = dialogs.choosePrintJob(printer, copies, pageCount);
        } catch (...) {
            host.beginWait();
            throw;
        }
        host.beginWait();
        if (ok) {
            if (printer.printRange() == QPrinter::PageRange)
                choice.pages = printer.pageRanges();
            choice.sink = std::make_unique<PrinterSink>(printer);
            choice.copies = copies;
        }
        return choice;
    };
}

/// Shows the report in the preview window until the user closes it; its "Печать…" prints the
/// report through the print dialog. The wait cursor gives way while the window is up.
ShowPreview previewWindow(CommandHost &host, ui::Dialogs &dialogs)
{
    return [&host, &dialogs](Report &report) {
        TFormPreview form(report, [&](TFormPreview &window) {
            if (printChosen(report, printDialog(host, dialogs), [] {}) == PrintOutcome::Printed)
                window.accept();
        }, QApplication::activeWindow());
        host.endWait();
        try {
            form.exec();
        } catch (...) {
            host.beginWait();
            throw;
        }
        host.beginWait();
        form.rethrowPaintError();
    };
}

} // namespace

void runPrintCertificates(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    if (printCertificates(db, iniPath, host, printDialog(host, dialogs)) == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedCertificatesText()));
}

void runPrintRegister(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    if (printRegister(db, iniPath, host, printDialog(host, dialogs)) == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedRegisterText()));
}

} // namespace dv

namespace dv {

void runPreviewCertificates(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    if (previewCertificates(db, iniPath, host, previewWindow(host, dialogs)) == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedCertificatesText()));
}

void runPreviewRegister(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    if (previewRegister(db, iniPath, host, previewWindow(host, dialogs)) == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedRegisterText()));
}

} // namespace dv
