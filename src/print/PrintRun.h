// The two print commands without their dialogs: the certificates and the register of the marked
// individuals, printed to whatever the caller's chooser answers.
#pragma once

#include "certificate/FilledLines.h"
#include "print/PrintSink.h"

#include <QPageRanges>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv {

struct Database;
class CommandHost;

class Report;

/// What the print dialog answered: where the jobs go, how many copies (each its own job) and
/// which pages of each (1-based; empty: all). No sink means the dialog was cancelled.
struct PrintChoice
{
    std::unique_ptr<PrintSink> sink;
    int copies = 1;
    QPageRanges pages;
};
/// Asks where a report of pageCount pages goes.
using ChoosePrint = std::function<PrintChoice(int pageCount)>;
/// Shows a report that is ready to paint (slots filled, font set) in a preview; returns when
/// the preview is closed.
using ShowPreview = std::function<void(Report &report)>;

enum class PrintOutcome { Printed, Cancelled, NothingMarked, Previewed };

/// A marked certificate with more filled lines of a kind than the form has slots for.
struct OverfullForm
{
    std::string number;   ///< NSPRAV as the register shows it
    std::string name;     ///< LNAME FNAME SNAME, code page 1251
    FilledLineCount lines;
};
/// Asked before the certificates are printed or shown when some forms leave filled lines out,
/// with the warning (code page 1251, lines separated by "\n\r"); false ends the run with
/// Cancelled before anything is printed or shown.
using AskOverfull = std::function<bool(const std::string &warning)>;
/// The warning naming the certificates (the first twenty, then how many more).
std::string overfullFormsText(const std::vector<OverfullForm> &forms);

/// Paints the report to the chosen sink as the print commands do: copies, pages, finish().
/// Cancelled when the chooser gives no sink; setFont runs once the dialog is confirmed.
PrintOutcome printChosen(Report &report, const ChoosePrint &choose, const std::function<void()> &setFont);

/// N8Click without its dialogs: one certificate per marked individual in the register's order.
/// The register is restored (row, order, display, line filters), the status cleared and the
/// wait cursor ended before this returns, also when it throws.
/// Before the print dialog, ask is given the certificates whose forms leave filled lines out.
PrintOutcome printCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                               const ChoosePrint &choose, const AskOverfull &ask = {});
/// N7Click without its dialogs: the register in certificate-number order.
PrintOutcome printRegister(Database &db, const std::string &iniPath, CommandHost &host,
                           const ChoosePrint &choose);

/// The same runs with a preview in place of the print dialog: the same rows, order, slots and
/// font, the same restoring afterwards; Previewed, or NothingMarked (show is not called).
PrintOutcome previewCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                                 const ShowPreview &show, const AskOverfull &ask = {});
PrintOutcome previewRegister(Database &db, const std::string &iniPath, CommandHost &host,
                             const ShowPreview &show);

/// The warnings for NothingMarked, code page 1251 ("...физ.лиц\n\rдля печати справок").
std::string noMarkedCertificatesText();
std::string noMarkedRegisterText();

} // namespace dv
