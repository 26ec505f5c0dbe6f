#pragma once

namespace dv::platform {

// Requests to end the program (SIGTERM, SIGINT, SIGHUP; on Windows Ctrl+C, Ctrl+Break and
// SIGTERM), carried from the signal handler to the event loop.

/// Starts hearing them: a descriptor that becomes readable at each request (a socket, for the
/// event loop's notifier), or -1 where there is none (the loop then asks takeEndRequest from
/// time to time).
int startEndWakeup();
/// Stops hearing them: the system's own handling again.
void stopEndWakeup();
/// True when a request came since the last call (reading what the descriptor holds).
bool takeEndRequest();

} // namespace dv::platform
