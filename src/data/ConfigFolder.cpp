#include "data/ConfigFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace dv {

std::string userConfigFolder()
{
    std::string config;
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
    return (config == "/" ? std::string() : config) + "/Dorvesta";
}

} // namespace dv
