// The marked certificates: their records gathered for the check and the submission file, and the
// certificates table narrowed to them for the run of a print command and put back afterwards.
#pragma once

#include "data/KeptView.h"

#include <string>
#include <vector>

namespace dv {

struct Database;
class Table;

/// The records of the marked certificates (MARK "Ц") in the table's current order, read from
/// their bytes: gathering them moves no cursor, so their rules or their lines in the file may be
/// worked on several threads. The table is left on its last row, where a walk to the end leaves
/// it.
std::vector<const char *> markedRecords(Table &base);

/// Keeps the view of db.TableBase (see KeptView) with the line tables quiet too, and switches
/// the mark filter "MARK='Ц'" on. restore() (or the destructor, which swallows errors while an
/// exception is on its way) puts back the filter, the order and the row, points the line tables
/// at that row's lines and resumes the display.
class MarkedRows
{
public:
    /// order: the index tag to print in, empty to keep the register's order.
    MarkedRows(Database &db, const std::string &order);

    void restore() { m_kept.restore(); }

private:
    KeptView m_kept;   ///< the certificates table, then both line tables
};

} // namespace dv
