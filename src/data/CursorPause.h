// A table's cursor held still for a command that walks the table.
#pragma once

#include "data/Table.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace dv {

/// Remembers the current row of a table and suspends the display of it and of the other tables
/// given (in that order). restore() goes back to the row and resumes the display, the display
/// also when going back fails; resuming the certificates table makes the register window point
/// the line tables at its row again. The destructor restores what restore() has not, swallowing
/// errors: it only gets there while another error is on its way, and that one is reported.
class CursorPause
{
public:
    explicit CursorPause(Table &table, std::initializer_list<Table *> others = {});
    ~CursorPause();
    CursorPause(const CursorPause &) = delete;
    CursorPause &operator=(const CursorPause &) = delete;

    /// Runs beforeRow (putting back the walk's own order and filter, say), goes back to the row,
    /// runs afterRow, then resumes the display. A step that throws skips the steps after it but
    /// not the resuming. Only the first call does anything.
    void restore(const std::function<void()> &beforeRow = {}, const std::function<void()> &afterRow = {});

private:
    Table &m_table;
    std::vector<Table *> m_paused;   ///< m_table first
    Bookmark m_row;
    bool m_done = false;
};

} // namespace dv
