#include "platform/UserFolders.h"

#include "platform/windows/WinText.h"

#include <windows.h>
#include <shlobj.h>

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
    PWSTR appData = nullptr;
    std::string folder;
    if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &appData) == S_OK)
        folder = forward(win::narrow(appData));
    ::CoTaskMemFree(appData);
    if (folder.empty())
        folder = ".";
    return folder + "/Dorvesta";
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
