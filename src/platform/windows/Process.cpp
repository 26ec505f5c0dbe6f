#include "platform/Process.h"

#include "platform/windows/WinText.h"

#include <cerrno>
#include <cstdlib>
#include <process.h>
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

std::string programFileName(const std::string &base)
{
    return base + ".exe";
}

void runInstead(const std::string &path, std::vector<std::string> args)
{
    // _wspawnv hands the arguments on as they are: each is quoted for the child's parser.
    std::vector<std::wstring> wide;
    for (const std::string &a : args) {
        std::wstring w = L"\"";
        for (wchar_t c : win::wide(a)) {
            if (c == L'"')
                w += L'\\';
            w += c;
        }
        if (!w.empty() && w.back() == L'\\')
            w += L'\\';
        w += L'"';
        wide.push_back(w);
    }
    std::vector<const wchar_t *> argv;
    for (const std::wstring &w : wide)
        argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const intptr_t code = ::_wspawnv(_P_WAIT, win::wide(path).c_str(), argv.data());
    if (code == -1)
        return;
    std::exit(int(code));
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
