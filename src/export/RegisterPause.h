#pragma once

#include "Table.h"

namespace dv {

/// For a command that walks the certificates table: remembers the current row and suspends the
/// register's display; restore() (or the destructor) goes back to the row and resumes the
/// display, which makes the register window restrict the line tables to that row again.
class RegisterPause
{
public:
    explicit RegisterPause(Table &base) : m_base(base), m_row(base.getBookmark())
    {
        m_base.disableControls();
    }
    ~RegisterPause()
    {
        try {
            restore();
        } catch (...) {
            // Only reached while another error is being reported.
        }
    }
    RegisterPause(const RegisterPause &) = delete;
    RegisterPause &operator=(const RegisterPause &) = delete;

    void restore()
    {
        if (m_done)
            return;
        m_done = true;
        struct Resume
        {
            Table &t;
            ~Resume() { t.enableControls(); }
        } resume{m_base};
        if (m_row.isValid())
            m_base.gotoBookmark(m_row);
        m_base.freeBookmark(m_row);
    }

private:
    Table &m_base;
    Bookmark m_row;
    bool m_done = false;
};

} // namespace dv
