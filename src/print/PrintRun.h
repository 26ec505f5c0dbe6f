// The two print commands without their dialogs: the certificates and the register of the marked
// individuals, printed to whatever the caller's chooser answers.
#pragma once

#include "PrintSink.h"

#include <functional>
#include <memory>
#include <string>

namespace dv {

struct Database;
class CommandHost;

/// What the print dialog answered: where the jobs go and how many copies (each its own job).
/// No sink means the dialog was cancelled.
struct PrintChoice
{
    std::unique_ptr<PrintSink> sink;
    int copies = 1;
};
using ChoosePrint = std::function<PrintChoice()>;

enum class PrintOutcome { Printed, Cancelled, NothingMarked };

/// N8Click without its dialogs: one certificate per marked individual in the register's order.
/// The register is restored (row, order, display, line filters), the status cleared and the
/// wait cursor ended before this returns, also when it throws.
PrintOutcome printCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                               const ChoosePrint &choose);
/// N7Click without its dialogs: the register in certificate-number order.
PrintOutcome printRegister(Database &db, const std::string &iniPath, CommandHost &host,
                           const ChoosePrint &choose);

/// The warnings for NothingMarked, code page 1251 ("...физ.лиц\n\rдля печати справок").
std::string noMarkedCertificatesText();
std::string noMarkedRegisterText();

} // namespace dv
