#pragma once

#include <string>
#include <vector>

namespace dv {

struct Database;
class CommandHost;
class IniFile;

/// One problem the data check found: which rule fired and the line the errors window shows.
struct Finding
{
    std::string rule;      ///< "S1".."S12", "R1".."R40"
    long long id = 0;      ///< the certificate's ID for an individual rule, 0 for a settings rule
    std::string line;      ///< the full line, code page 1251, e.g. "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: ..."
};

struct CheckResult
{
    bool passed = true;            ///< no finding
    int marked = 0;                ///< rows whose MARK holds "Ц", counted on every check
    std::vector<Finding> findings; ///< in the order the rules fired
};

/// Runs the data check over the register's certificates table in its current order. The rules
/// apply when forFile is false, or when it is true and "Check" of section "System" is on.
/// Leaves the certificates table at its end and the line tables filtered to the last marked
/// certificate; callers remember and restore the current row and the display.
CheckResult CheckData(Database &db, const IniFile &settings, bool forFile, CommandHost &host);

} // namespace dv
