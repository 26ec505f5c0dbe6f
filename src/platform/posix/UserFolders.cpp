/*
 * Finds the user's folders from the environment, with fallbacks, and the running program's path
 * from /proc.
 */
#include "platform/UserFolders.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace dv::platform {

std::string userSettingsFolder()
{
    std::string config;
    // A relative XDG_CONFIG_HOME is ignored, as if unset.
    if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || !*home) {
            if (const passwd *pw = ::getpwuid(::getuid()))
                home = pw->pw_dir;
        }
        config = std::string(home && *home ? home : ".") + "/.config";
    }
    while (config.size() > 1 && config.back() == '/')
        config.pop_back();
    // A config of "/" becomes empty so that the result is "/Dorvesta", not "//Dorvesta".
    return (config == "/" ? std::string() : config) + "/Dorvesta";
}

std::string executablePath()
{
    char buf[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string tempFolder()
{
    std::string dir;
    if (const char *t = std::getenv("TMPDIR"); t && *t)
        dir = t;
    else
        dir = "/tmp";
    // Trailing slashes go, but a lone "/" stays.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

} // namespace dv::platform
