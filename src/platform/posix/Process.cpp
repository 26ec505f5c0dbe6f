#include "platform/Process.h"

#include <cerrno>
#include <csignal>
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

} // namespace dv::platform
