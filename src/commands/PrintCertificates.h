// "Сведения" → "Печать справок" and "Просмотр справок" (the tool button "BtnPrintSpr"; dorvesta-tool
// print certificates): one certificate form per marked individual, without the dialogs.
#pragma once

#include "commands/PrintJob.h"
#include "certificate/FilledLines.h"

#include <string>
#include <vector>

namespace dv {

struct Database;
class CommandHost;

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

/// N8Click without its dialogs: one certificate per marked individual in the register's order.
/// The register is restored (row, order, display, line filters), the status cleared and the
/// wait cursor ended before this returns, also when it throws.
/// Before the print dialog, ask is given the certificates whose forms leave filled lines out.
PrintOutcome printCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                               const ChoosePrint &choose, const AskOverfull &ask = {});

/// The same run with a preview in place of the print dialog: the same rows, order, slots and
/// font, the same restoring afterwards; Previewed, or NothingMarked (show is not called).
PrintOutcome previewCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                                 const ShowPreview &show, const AskOverfull &ask = {});

/// The warning for NothingMarked, code page 1251 ("...физ.лиц\n\rдля печати справок").
std::string noMarkedCertificatesText();

} // namespace dv
