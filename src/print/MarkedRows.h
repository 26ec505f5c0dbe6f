// The certificates table narrowed to the marked rows for the run of a print command, and put
// back as it was afterwards.
#pragma once

#include "data/CursorPause.h"

#include <string>

namespace dv {

struct Database;

/// Remembers the current row (and order) of db.TableBase, suspends the display of it and of the
/// line tables, and switches the mark filter "MARK='Ц'" on. restore() (or the destructor, which
/// swallows errors while an exception is on its way) switches the filter off, returns to the
/// order and the row, resumes the display and points the line tables at that row's lines.
class MarkedRows
{
public:
    /// order: the index tag to print in, empty to keep the register's order.
    MarkedRows(Database &db, const std::string &order);
    ~MarkedRows();
    MarkedRows(const MarkedRows &) = delete;
    MarkedRows &operator=(const MarkedRows &) = delete;

    void restore();

private:
    Database &m_db;
    CursorPause m_pause;   ///< the certificates table and both line tables
    std::string m_indexName;
    std::string m_filterText;
    bool m_filtered = false;
};

/// The filter text of the marked certificates, code page 1251.
const std::string &markFilterText();

} // namespace dv
