// The commands "Печать справок" and "Печать реестра" of the register window.
#pragma once

#include <string>

namespace dv {

struct Database;
class CommandHost;

namespace ui {
class Dialogs;
}

/// N8Click: prints one certificate form per marked individual of db.TableBase in the register's
/// current order, on the printer and with the copies chosen in dialogs.choosePrinter (each copy a
/// print job of its own). Warns "Нет отмеченных физ.лиц\n\rдля печати справок" when no
/// individual is marked. The register's current row and order are the same afterwards; the
/// status text and the wait cursor go through host. Engine and printer errors propagate (DbError,
/// std::runtime_error) after the register has been restored.
void runPrintCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                          ui::Dialogs &dialogs);

/// N7Click: prints the register of the marked individuals in certificate-number order with its
/// totals; otherwise as runPrintCertificates ("... для печати реестра").
void runPrintRegister(Database &db, const std::string &iniPath, CommandHost &host,
                      ui::Dialogs &dialogs);

} // namespace dv
