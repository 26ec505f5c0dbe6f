/*
 * Switches the tables' controls off while noting filter, order and row, and puts these back when
 * the command ends. The destructor and both public restores lead into restore(bool), whose flag
 * says whether the command failed. That puts the tables back, runs the extra step, then switches
 * the controls on. The first error is held until the end, so one failing table cannot leave the
 * others quiet.
 */
#include "data/KeptView.h"

#include <exception>

namespace dv {

KeptView::KeptView(Table &table, unsigned keep) : KeptView({{&table, keep}}) {}

KeptView::KeptView(std::initializer_list<Kept> tables) : m_uncaught(std::uncaught_exceptions())
{
    m_saved.reserve(tables.size());
    for (const Kept &k : tables) {
        Table &t = *k.table;
        t.disableControls();
        m_saved.push_back({&t, k.keep, t.state() == TableState::Browse, t.filtered(), t.filter(),
                           t.indexName(), t.getBookmark()});
    }
}

KeptView::~KeptView()
{
    try {
        // Compared with the count at construction, so a view made while an exception was already
        // unwinding does not take that one for its own: 1 then and 1 now is a normal end, 1 then
        // and 2 now a failure.
        restore(std::uncaught_exceptions() > m_uncaught);
    } catch (...) {
        // Only reached while another error is being reported.
    }
}

void KeptView::restore() { restore(false); }

void KeptView::restoreFailed() { restore(true); }

void KeptView::restore(bool failed)
{
    if (m_done)
        return;
    // Set before the work, so that the destructor does not repeat a restore that threw.
    m_done = true;
    std::exception_ptr firstError;
    const auto keepError = [&firstError] {
        if (!firstError)
            firstError = std::current_exception();
    };
    // Stays false for a table whose putBack throws, so it resumes through enableControls.
    std::vector<bool> unchanged(m_saved.size(), false);
    for (size_t i = 0; i < m_saved.size(); ++i) {
        const Saved &s = m_saved[i];
        try {
            if (failed && s.wasBrowsing && s.table->isEditing())
                s.table->cancel();   // what the failed command left half-done
            unchanged[i] = putBack(s, failed ? All : s.keep);
        } catch (...) {
            keepError();
        }
    }
    if (m_beforeResuming) {
        try {
            m_beforeResuming();
        } catch (...) {
            keepError();
        }
    }
    for (size_t i = 0; i < m_saved.size(); ++i) {
        Table &t = *m_saved[i].table;
        try {
            if (m_quietWhenUnchanged && unchanged[i])
                t.enableControlsUnchanged();
            else
                t.enableControls();
        } catch (...) {
            keepError();
        }
    }
    if (firstError)
        std::rethrow_exception(firstError);
}

bool KeptView::putBack(const Saved &s, unsigned keep)
{
    Table &t = *s.table;
    bool unchanged = true;
    if (keep & Filter) {
        if (t.filter() != s.filter) {
            if (t.filtered() && !s.filtered)
                t.setFiltered(false);   // the text then applies to nothing
            t.setFilter(s.filter);
            unchanged = false;
        }
        if (t.filtered() != s.filtered) {
            t.setFiltered(s.filtered);
            unchanged = false;
        }
    }
    if ((keep & Order) && t.indexName() != s.order) {
        t.setIndexName(s.order);
        unchanged = false;
    }
    // Without a valid bookmark, or with the table closed, the step is skipped and does not count
    // as a change; a row not found again does.
    if ((keep & Row) && s.row.isValid() && t.isOpen() && !t.gotoBookmark(s.row))
        unchanged = false;
    return unchanged;
}

} // namespace dv
