#include "platform/Signals.h"

#include <csignal>
#include <initializer_list>

namespace dv::platform {

void onEndSignals(void (*handler)(int))
{
    for (int s : {SIGTERM, SIGINT, SIGBREAK})
        std::signal(s, handler);
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGBREAK: return "SIGBREAK";
    default: return "?";
    }
}

} // namespace dv::platform
