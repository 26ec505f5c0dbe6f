#include "platform/Process.h"

#include "platform/windows/WinText.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <cstdio>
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
    std::fflush(nullptr);   // what this process printed comes before the program's output
    const intptr_t code = ::_wspawnv(_P_WAIT, win::wide(path).c_str(), argv.data());
    if (code == -1)
        return;
    std::exit(int(code));
}

namespace {

/// One argument as the child's command-line parser reads it back.
std::wstring quoted(const std::string &arg)
{
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : win::wide(arg)) {
        if (c == L'\\') {
            ++slashes;
            out += c;
            continue;
        }
        if (c == L'"')
            out.append(slashes + 1, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes, L'\\');
    out += L'"';
    return out;
}

HANDLE openOutput(const std::string &path)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(win::wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

int runAndWait(const std::string &path, const std::vector<std::string> &args,
               const std::vector<std::string> &env, const std::string &outPath,
               const std::string &errPath, const std::vector<int> &closed)
{
    const auto isClosed = [&](int fd) { return std::find(closed.begin(), closed.end(), fd) != closed.end(); };
    std::wstring line;
    for (const std::string &a : args)
        line += (line.empty() ? L"" : L" ") + quoted(a);

    // The environment: this process's, changed as asked ("NAME=VALUE" sorted in by name).
    std::vector<std::wstring> vars;
    if (wchar_t *block = ::GetEnvironmentStringsW()) {
        for (const wchar_t *e = block; *e; e += std::wcslen(e) + 1)
            vars.emplace_back(e);
        ::FreeEnvironmentStringsW(block);
    }
    const auto nameOf = [](const std::wstring &entry) {
        const size_t eq = entry.find(L'=', 1);   // "=C:=C:\\..." entries start with '='
        std::wstring n = entry.substr(0, eq);
        for (wchar_t &c : n)
            c = wchar_t(std::towupper(c));
        return n;
    };
    for (const std::string &change : env) {
        const std::wstring w = win::wide(change);
        const std::wstring name = nameOf(w);
        vars.erase(std::remove_if(vars.begin(), vars.end(), [&](const std::wstring &v) { return nameOf(v) == name; }),
                   vars.end());
        if (w.find(L'=') != std::wstring::npos)
            vars.push_back(w);
    }
    std::wstring block;
    for (const std::wstring &v : vars)
        block += v + L'\0';
    block += L'\0';

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    const HANDLE out = isClosed(1) ? INVALID_HANDLE_VALUE : openOutput(outPath);
    const HANDLE err = isClosed(2) ? INVALID_HANDLE_VALUE : openOutput(errPath);
    si.hStdInput = isClosed(0) ? nullptr : ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out == INVALID_HANDLE_VALUE ? nullptr : out;
    si.hStdError = err == INVALID_HANDLE_VALUE ? nullptr : err;
    PROCESS_INFORMATION pi{};
    int code = -1;
    if (::CreateProcessW(win::wide(path).c_str(), line.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &si, &pi)) {
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD exit = 0;
        if (::GetExitCodeProcess(pi.hProcess, &exit))
            code = int(exit);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    if (out != INVALID_HANDLE_VALUE)
        ::CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE)
        ::CloseHandle(err);
    return code;
}

void setEnvironment(const std::string &name, const std::string &value)
{
    ::_putenv_s(name.c_str(), value.c_str());
    ::SetEnvironmentVariableW(win::wide(name).c_str(), win::wide(value).c_str());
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
