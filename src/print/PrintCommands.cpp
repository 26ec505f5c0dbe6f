#include "PrintCommands.h"

#include "CommandHost.h"
#include "Dialogs.h"
#include "PrintRun.h"
#include "PrintText.h"
#include "PrinterSink.h"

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

/// Asks for printer and copies. The wait cursor gives way to the normal one while the dialog is up.
ChoosePrint printDialog(CommandHost &host, ui::Dialogs &dialogs)
{
    return [&host, &dialogs]() {
        PrintChoice choice;
        QPrinter &printer = sharedPrinter();
        int copies = 1;
        host.endWait();
        bool ok = false;
        try {
            ok = dialogs.choosePrinter(printer, copies);
        } catch (...) {
            host.beginWait();
            throw;
        }
        host.beginWait();
        if (ok) {
            choice.sink = std::make_unique<PrinterSink>(printer);
            choice.copies = copies;
        }
        return choice;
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
