#include "data/Interruption.h"

#include "platform/Signals.h"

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

} // namespace

void noteEndSignals()
{
    platform::onEndSignals(onSignal);
}

void stopIfInterrupted()
{
    if (g_noted == 0 || g_thrown.exchange(true))
        return;
    throw Interrupted(std::string("команда прервана сигналом ") + platform::signalName(g_noted)
                      + "; изменения, которые она начала, не сделаны");
}

int notedEndSignal()
{
    return g_noted;
}

} // namespace dv
