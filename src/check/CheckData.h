#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dv {

struct Database;
class CommandHost;
class IniFile;
class MarkedWork;
struct FilledLineCount;

/// One problem the data check found: which rule fired and the line the errors window shows.
struct Finding
{
    std::string rule;      ///< "S1".."S14", "R1".."R43"
    long long id = 0;      ///< the certificate's ID for an individual rule, 0 for a settings rule
    std::string line;      ///< the full line, code page 1251, e.g. "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: ..."
    /// Where inside the certificate: the line's position among the certificate's income lines
    /// (R21..R27) or deduction lines (R30..R32), the month 0..11 (R28); -1 for the other rules.
    int item = -1;
    /// The field the finding names, for the rules whose text names it (S13: the key of section
    /// "Settings"; R41: the field of base.dbf; R42, R43: the field of the line table); empty
    /// for the other rules.
    std::string field;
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
/// alongside, when given, goes over the marked certificates batch by batch with the individual
/// rules, on their threads, as long as nothing is found: it begins only when the rules apply,
/// someone is marked and the settings passed; its batches are taken up to the first batch that
/// has a finding. So it has gone over every marked certificate exactly when the check passed.
CheckResult CheckData(Database &db, const IniFile &settings, bool forFile, CommandHost &host,
                      MarkedWork *alongside = nullptr);

/// What a passed check says, UTF-8: "Ошибки в сведениях не обнаружены.", or with nobody marked
/// (only the settings were checked) "Ошибки в общих сведениях не обнаружены. Не отмечено ни
/// одного физ.лица.".
std::string passedCheckText(const CheckResult &result);

/// The individual rules R1..R43, exactly as CheckData runs them, on the certificates table's
/// current row as it stands (an edit under way included; marked or not) and on the lines the
/// line tables show now (the register keeps them filtered to that row). Posts nothing and moves
/// nothing anyone sees: the line tables and reference books it walks are back on their rows,
/// without a notification, when it returns. A line being edited is read as its edit stands (and
/// stays in Edit). Nothing (no value) when a line is being inserted or a reference book has an
/// edit under way, which a walk would have to post; an empty list when the row passes.
/// When filled is given, it is set to the filled lines of the certificate as the form counts
/// them (countFilledLines), read as the rules read them.
std::optional<std::vector<Finding>> CheckCertificate(Database &db, FilledLineCount *filled = nullptr);

} // namespace dv
