/*
 * Carries end signals to the event loop through a socket pair: the handler writes a byte to
 * g_pipe[1], and the loop watches g_pipe[0]. The pair is created before the handlers are
 * installed, so a signal finds a descriptor to write to.
 */
#include "platform/EndWakeup.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dv::platform {

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int sig)
{
    // Only what is safe in a handler: one byte to the user-interface thread.
    const int saved = errno;
    const char b = char(sig);
    (void)!::write(g_pipe[1], &b, 1);
    // The signal may have interrupted code about to read errno, which write can change.
    errno = saved;
}

} // namespace

int startEndWakeup()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return -1;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    return g_pipe[0];
}

void stopEndWakeup()
{
    struct sigaction sa{};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    // Default handling returns before the sockets close, so later signals no longer start the
    // handler on a closed descriptor.
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool takeEndRequest()
{
    char b[16];
    (void)!::read(g_pipe[0], b, sizeof b);
    return true;
}

} // namespace dv::platform
