// The certificates table narrowed to the marked rows for the run of a print command, and put
// back as it was afterwards.
#pragma once

#include "data/KeptView.h"

#include <string>

namespace dv {

struct Database;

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

/// The filter text of the marked certificates, code page 1251.
const std::string &markFilterText();

} // namespace dv
