#pragma once

namespace dv::platform {

/// Lets handler hear the requests to end the process (SIGTERM, SIGINT and SIGHUP on POSIX; on
/// Windows Ctrl+C, Ctrl+Break and SIGTERM); interrupted system calls go on.
void onEndSignals(void (*handler)(int));

/// The signal's name for a message ("SIGTERM").
const char *signalName(int sig);

} // namespace dv::platform
