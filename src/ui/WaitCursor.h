// The nested wait cursor.
#pragma once

namespace dv::ui {

/// The hourglass shows from the first begin(); the previous cursor returns only when every
/// begin() has had its end(). An end() without a begin() does nothing.
class WaitCursor
{
public:
    static void begin();
    static void end();
    static int depth();
};

/// begin() for a scope, end() when it is left (also by an exception).
class WaitCursorScope
{
public:
    WaitCursorScope() { WaitCursor::begin(); }
    ~WaitCursorScope() { WaitCursor::end(); }
    WaitCursorScope(const WaitCursorScope &) = delete;
    WaitCursorScope &operator=(const WaitCursorScope &) = delete;
};

} // namespace dv::ui
