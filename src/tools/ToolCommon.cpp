#include "ToolCommands.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace dv::tool {

std::string optionValue(const Args &args, const std::string &flag, const std::string &def, bool &ok)
{
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end())
        return def;
    if (it + 1 == args.end()) {
        ok = false;
        return def;
    }
    return *(it + 1);
}

bool hasFlag(const Args &args, const std::string &flag)
{
    return std::find(args.begin(), args.end(), flag) != args.end();
}

std::string programDirectory()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, size_t(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace dv::tool
