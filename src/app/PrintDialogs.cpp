#include "app/PrintDialogs.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "ui/Dialogs.h"
#include "commands/PrintCertificates.h"
#include "commands/PrintRegister.h"
#include "print/PrintText.h"
#include "print/PrinterSink.h"
#include "print/TFormPreview.h"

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

/// After a print into a file, the status bar and a message name the file.
void sayPrintedToFile(CommandHost &host, ui::Dialogs &dialogs)
{
    const QString file = sharedPrinter().outputFileName();
    if (file.isEmpty())
        return;
    host.setStatus(cp::cp1251FromUtf8Lossy(QStringLiteral("Напечатано в файл %1").arg(file).toStdString()));
    dialogs.inform(QStringLiteral("Результат"), QStringLiteral("Напечатано в файл\n\r") + file);
}

/// Shows the report in the preview window until the user closes it; its "Печать…" prints the
/// report through the print dialog. The wait cursor gives way while the window is up.
ShowPreview previewWindow(CommandHost &host, ui::Dialogs &dialogs, bool &printed)
{
    return [&host, &dialogs, &printed](Report &report) {
        TFormPreview form(report, [&](TFormPreview &window) {
            if (printChosen(report, printDialog(host, dialogs), [] {}) == PrintOutcome::Printed) {
                printed = true;
                window.accept();
            }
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

/// Forms that leave filled lines out: the print asks whether to go on.
AskOverfull askBeforePrint(ui::Dialogs &dialogs)
{
    return [&dialogs](const std::string &warning) {
        return dialogs.confirm(fromCp1251(warning) + QStringLiteral("\n\rПечатать справки ?"));
    };
}

/// The preview only warns: what it shows is what would be printed.
AskOverfull warnBeforePreview(ui::Dialogs &dialogs)
{
    return [&dialogs](const std::string &warning) {
        dialogs.warn(fromCp1251(warning));
        return true;
    };
}

} // namespace

void runPrintCertificates(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    const PrintOutcome outcome = printCertificates(db, iniPath, host, printDialog(host, dialogs), askBeforePrint(dialogs));
    if (outcome == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedCertificatesText()));
    else if (outcome == PrintOutcome::Printed)
        sayPrintedToFile(host, dialogs);
}

void runPrintRegister(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    const PrintOutcome outcome = printRegister(db, iniPath, host, printDialog(host, dialogs));
    if (outcome == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedRegisterText()));
    else if (outcome == PrintOutcome::Printed)
        sayPrintedToFile(host, dialogs);
}

} // namespace dv

namespace dv {

void runPreviewCertificates(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    bool printed = false;
    if (previewCertificates(db, iniPath, host, previewWindow(host, dialogs, printed), warnBeforePreview(dialogs))
        == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedCertificatesText()));
    else if (printed)
        sayPrintedToFile(host, dialogs);
}

void runPreviewRegister(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    bool printed = false;
    if (previewRegister(db, iniPath, host, previewWindow(host, dialogs, printed)) == PrintOutcome::NothingMarked)
        dialogs.warn(fromCp1251(noMarkedRegisterText()));
    else if (printed)
        sayPrintedToFile(host, dialogs);
}

} // namespace dv
