// What tables show, kept for the length of a command that walks or changes them.
#pragma once

#include "data/Table.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace dv {

/// For the length of a command: the tables' controls quiet, and what each table shows put back at
/// the end: its filter (text, and whether it is on), its order and its current row, as far as
/// asked. When the command ends by an error, all of them are put back, after an edit or insert it
/// left in a table that was in Browse when the view was kept is cancelled: every table is back in
/// Browse, showing what it showed.
///
/// restore() puts the tables back in the given order (a step that fails skips the rest of that
/// table's steps, not the other tables), runs the step given to beforeResuming(), resumes the
/// controls in the given order and then throws the first failure. Only the first call does
/// anything; the destructor makes it when no one has, swallowing errors: it only fails while
/// another error is on its way, and that one is reported.
class KeptView
{
public:
    /// What is put back beyond the controls' quiet.
    enum Keep : unsigned {
        Quiet = 0,
        Filter = 1,
        Order = 2,
        Row = 4,
        All = Filter | Order | Row,
    };
    struct Kept
    {
        Table *table;
        unsigned keep = All;
    };

    explicit KeptView(Table &table, unsigned keep = All);
    explicit KeptView(std::initializer_list<Kept> tables);
    ~KeptView();
    KeptView(const KeptView &) = delete;
    KeptView &operator=(const KeptView &) = delete;

    /// A step run once the tables are back, before their controls resume, also on the way out by an
    /// error (pointing the line tables at the current certificate, say).
    void beforeResuming(std::function<void()> step) { m_beforeResuming = std::move(step); }
    /// For a command that only reads: a table found as it was (nothing to put back, its row found
    /// again) resumes without telling its controls, which show it as they did.
    void resumeUnchangedQuietly() { m_quietWhenUnchanged = true; }

    void restore();
    /// As restore() on the way out by an error, for a command that failed and caught its error
    /// itself: the edit or insert it left is cancelled, and filter, order and row all come back.
    void restoreFailed();

private:
    struct Saved
    {
        Table *table;
        unsigned keep;
        bool wasBrowsing;
        bool filtered;
        std::string filter;
        std::string order;
        Bookmark row;
    };
    std::vector<Saved> m_saved;
    std::function<void()> m_beforeResuming;
    int m_uncaught;   ///< exceptions on their way when the view was kept
    bool m_quietWhenUnchanged = false;
    bool m_done = false;

    void restore(bool failed);
    /// Puts back what keep names of one table; true when nothing had to change.
    static bool putBack(const Saved &s, unsigned keep);
};

} // namespace dv
