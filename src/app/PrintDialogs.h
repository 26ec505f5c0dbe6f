// The dialogs of "Печать справок", "Печать реестра" and their previews: the print dialog, the
// preview window and the messages around the print commands (commands/PrintCertificates.h,
// PrintRegister.h), which decide what is printed.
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
/// std::runtime_error) after the register has been restored. Before the print dialog, asks
/// whether to go on when some forms have no slot for all their filled lines (naming them). After
/// a print into a file (the dialog's file printer), the status bar and a message name the file.
void runPrintCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                          ui::Dialogs &dialogs);

/// N7Click: prints the register of the marked individuals in certificate-number order with its
/// totals; otherwise as runPrintCertificates ("... для печати реестра").
void runPrintRegister(Database &db, const std::string &iniPath, CommandHost &host,
                      ui::Dialogs &dialogs);

/// "Просмотр справок": the run of runPrintCertificates with the preview window in place of the
/// print dialog; forms that leave filled lines out are warned of before it opens. Its "Печать…" opens the print dialog and prints what the window shows (copies
/// as print jobs of their own, the chosen pages of each). The same warning when none is marked.
void runPreviewCertificates(Database &db, const std::string &iniPath, CommandHost &host,
                            ui::Dialogs &dialogs);
/// "Просмотр реестра": the run of runPrintRegister with the preview window.
void runPreviewRegister(Database &db, const std::string &iniPath, CommandHost &host,
                        ui::Dialogs &dialogs);

} // namespace dv
