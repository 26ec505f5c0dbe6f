#include "platform/Process.h"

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

} // namespace dv::platform
