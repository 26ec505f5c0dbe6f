// The marked certificates: their records gathered for the check and the submission file, and the
// certificates table narrowed to them for the run of a print command and put back afterwards.
#pragma once

#include "data/CursorPause.h"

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

} // namespace dv
