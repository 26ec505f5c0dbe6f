#include "platform/InstanceLock.h"

#include "platform/windows/WinText.h"

#include <cwctype>
#include <windows.h>

namespace dv::platform {

namespace {

/// A named mutex per lock path: it exists while a holder's handle is open, and the system
/// closes that handle when the holder dies. Looking for it never creates it.
std::wstring mutexName(const std::string &path)
{
    std::wstring name = L"Local\\Dorvesta-";
    for (wchar_t c : win::wide(path))
        name += (c == L'\\' || c == L'/' || c == L':') ? L'_' : wchar_t(std::towlower(c));
    return name;
}

} // namespace

InstanceLock::InstanceLock(std::string path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    if (m_handle != kNone)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

bool InstanceLock::heldElsewhere() const
{
    if (m_handle != kNone)
        return false;
    const HANDLE h = ::OpenMutexW(SYNCHRONIZE, FALSE, mutexName(m_path).c_str());
    if (!h)
        return false;
    ::CloseHandle(h);
    return true;
}

bool InstanceLock::claim()
{
    if (m_handle != kNone)
        return true;
    const HANDLE h = ::CreateMutexW(nullptr, FALSE, mutexName(m_path).c_str());
    if (!h)
        return false;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(h);
        return false;
    }
    m_handle = reinterpret_cast<long long>(h);
    return true;
}

} // namespace dv::platform
