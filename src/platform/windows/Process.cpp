#include "platform/Process.h"

#include <thread>
#include <windows.h>

namespace dv::platform {

long processId()
{
    return long(::GetCurrentProcessId());
}

bool processAlive(long pid)
{
    if (pid <= 0)
        return false;
    const HANDLE h = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return ::GetLastError() == ERROR_ACCESS_DENIED;   // there is one, of another user
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

unsigned usableCores()
{
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process) {
        unsigned n = 0;
        for (; process; process &= process - 1)
            ++n;
        return n;
    }
    return std::thread::hardware_concurrency();
}

} // namespace dv::platform
