#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

std::string programFileName(const std::string &base)
{
    return base;
}

void runInstead(const std::string &path, std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &w : args)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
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
