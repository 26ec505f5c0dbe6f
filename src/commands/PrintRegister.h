// "Сведения" → "Печать реестра" and "Просмотр реестра" (the tool button "BtnPrint"; dorvesta-tool
// print register): the register of the marked individuals, without the dialogs.
#pragma once

#include "commands/PrintJob.h"

#include <string>

namespace dv {

struct Database;
class CommandHost;

/// N7Click without its dialogs: the register of the marked individuals in certificate-number
/// order with its totals. The register window's table is restored (row, order, display, line
/// filters), the status cleared and the wait cursor ended before this returns, also when it throws.
PrintOutcome printRegister(Database &db, const std::string &iniPath, CommandHost &host,
                           const ChoosePrint &choose);

/// The same run with a preview in place of the print dialog; Previewed, or NothingMarked (show
/// is not called).
PrintOutcome previewRegister(Database &db, const std::string &iniPath, CommandHost &host,
                             const ShowPreview &show);

/// The warning for NothingMarked, code page 1251 ("...физ.лиц\n\rдля печати реестра").
std::string noMarkedRegisterText();

} // namespace dv
