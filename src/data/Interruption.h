#pragma once

#include "data/DbError.h"

namespace dv {

// The command-line tool's answer to SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, kill): the
// signal is noted, and the command stops at its next safe point (a step of a walk over the
// rows, the start of a write batch) by throwing Interrupted, which ends it as any refused
// command ends: its temporaries go and a change it had begun is taken back. A second signal
// ends the process at once.

/// The command was stopped by a signal.
class Interrupted : public DbError
{
public:
    using DbError::DbError;
};

/// Notes SIGTERM, SIGINT and SIGHUP from now on instead of dying of them.
void noteEndSignals();

/// Throws Interrupted when a signal was noted, once: the clean-up that follows is not stopped
/// in its turn. Costs one load when none was.
void stopIfInterrupted();

/// The signal noted (0: none).
int notedEndSignal();

} // namespace dv
