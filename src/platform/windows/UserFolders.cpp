#include "platform/UserFolders.h"

#include "platform/windows/WinText.h"

#include <windows.h>
#include <shlobj.h>

#include <iterator>

namespace dv::platform {

namespace {

std::string forward(std::string path)
{
    for (char &c : path)
        if (c == '\\')
            c = '/';
    while (path.size() > 3 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

std::string userSettingsFolder()
{
    // %APPDATA% as the environment says it (so a test or a portable start can point it
    // elsewhere), else the user's known folder.
    std::string folder;
    wchar_t buffer[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableW(L"APPDATA", buffer, DWORD(std::size(buffer)));
    if (n > 0 && n < std::size(buffer)) {
        folder = forward(win::narrow(std::wstring(buffer, n)));
    } else {
        PWSTR appData = nullptr;
        if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData) == S_OK)
            folder = forward(win::narrow(appData));
        ::CoTaskMemFree(appData);
    }
    if (folder.empty())
        folder = ".";
    return folder + "/Dorvesta";
}

std::string executablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return forward(win::narrow(buffer));
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string tempFolder()
{
    wchar_t buffer[MAX_PATH + 2];
    const DWORD n = ::GetTempPathW(MAX_PATH + 2, buffer);
    if (n == 0 || n > MAX_PATH + 1)
        return ".";
    return forward(win::narrow(std::wstring(buffer, n)));
}

} // namespace dv::platform
