#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace dv::platform {

long processId()
{
    return long(::getpid());
}

bool processAlive(long pid)
{
    // EPERM: there is one, of another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace dv::platform
