#include "data/Interruption.h"

#include <atomic>
#include <csignal>
#include <string>

namespace dv {

namespace {

volatile std::sig_atomic_t g_noted = 0;
std::atomic<bool> g_thrown{false};

void onSignal(int sig)
{
    g_noted = sig;
    // The next one is not waited for: the process ends as the system ends it.
    std::signal(sig, SIG_DFL);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "?";
    }
}

} // namespace

void noteEndSignals()
{
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &sa, nullptr);
}

void stopIfInterrupted()
{
    if (g_noted == 0 || g_thrown.exchange(true))
        return;
    throw Interrupted(std::string("команда прервана сигналом ") + signalName(g_noted)
                      + "; изменения, которые она начала, не сделаны");
}

int notedEndSignal()
{
    return g_noted;
}

} // namespace dv
