// The command "Импорт…" of the register window.
#pragma once

#include <string>

namespace dv {

struct Database;
class CommandHost;
namespace ui {
class Dialogs;
}

/// Asks for the CSV files (certificates, and at will their income and deduction lines), checks
/// them whole and shows the report in a window. When every row passed and the user confirms, a
/// backup of the data folder is made ("…_import.zip" in its backup folder), the rows are added
/// (CertificateImport) and made durable, and the first certificate added becomes the register's
/// current row; then the counts are reported. Any failure is reported through dialogs and leaves
/// the tables as they were: nothing is added without a backup, and rows a failed write had
/// added are taken back. Returns true when rows were added.
bool runImportCommand(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs);

} // namespace dv
