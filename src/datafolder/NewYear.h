// A new reporting year from an old one: "Новый год…" in the program, "dorvesta-tool new-year".
#pragma once

#include <string>

namespace dv {

class Table;

/// What carrying a year over made.
struct NewYearResult
{
    std::string folder;         ///< the new data folder
    std::string settingsPath;   ///< its own settings file
    int certificates = 0;       ///< certificates carried over
    std::string year;           ///< the new reporting year
};

/// Makes the data folder of the next year at target from an old one: every live certificate's
/// recipient (name, INN, inspectorate, document, birth date, address, status, place of work)
/// with new IDs 1..n and NSPRAV 1..n in the old number order, and nothing of the old year (no
/// mark, months, amounts, lines); each certificate drawn up today with the blank income and
/// deduction lines of a new certificate (appendBlankLines); the six reference books copied byte for
/// byte; the old settings file (oldSettings, may be missing) copied as the new folder's own with
/// Year raised by one, NFile 1, LastID n and a clean shutdown mark.
///
/// oldBase is the old folder's certificates table, open (the caller's, with its current row and
/// order given back afterwards); oldFolder holds the reference books, saved. target must not
/// exist; it is built under a temporary name beside it and renamed when complete. Nothing in the
/// old folder changes. Throws FolderError.
NewYearResult carryOverYear(Table &oldBase, const std::string &oldFolder, const std::string &oldSettings,
                            const std::string &target);

/// The folder a new year is suggested in: beside the old one, named by the next year when the
/// old folder's name ends in its year ("…/2025" -> "…/2026"), else the old name + "-" + year.
std::string suggestedNewYearFolder(const std::string &oldFolder, const std::string &oldYear);

} // namespace dv
