/*
 * Records end signals in an atomic flag that the program polls through takeEndRequest.
 */
#include "platform/EndWakeup.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace dv::platform {

namespace {

std::atomic<bool> g_requested{false};

void onSignal(int sig)
{
    g_requested = true;
    std::signal(sig, onSignal);   // the C library resets it for each signal
}

} // namespace

int startEndWakeup()
{
    for (int s : {SIGTERM, SIGINT, SIGBREAK})
        std::signal(s, onSignal);
    return -1;
}

void stopEndWakeup()
{
    for (int s : {SIGTERM, SIGINT, SIGBREAK})
        std::signal(s, SIG_DFL);
}

bool takeEndRequest()
{
    // Reads and clears in one step, so a signal arriving meanwhile is not lost; several signals
    // before a poll count as one request.
    return g_requested.exchange(false);
}

} // namespace dv::platform
