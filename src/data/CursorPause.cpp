#include "data/CursorPause.h"

namespace dv {

CursorPause::CursorPause(Table &table, std::initializer_list<Table *> others)
    : m_table(table), m_row(table.getBookmark())
{
    m_paused.reserve(others.size() + 1);
    m_paused.push_back(&table);
    m_paused.insert(m_paused.end(), others.begin(), others.end());
    for (Table *t : m_paused)
        t->disableControls();
}

CursorPause::~CursorPause()
{
    try {
        restore();
    } catch (...) {
        // Only reached while another error is being reported.
    }
}

void CursorPause::restore(const std::function<void()> &beforeRow, const std::function<void()> &afterRow)
{
    if (m_done)
        return;
    m_done = true;
    const auto resume = [this] {
        for (Table *t : m_paused)
            t->enableControls();
    };
    try {
        if (beforeRow)
            beforeRow();
        if (m_row.isValid())
            m_table.gotoBookmark(m_row);
        if (afterRow)
            afterRow();
    } catch (...) {
        resume();
        throw;
    }
    resume();
}

} // namespace dv
