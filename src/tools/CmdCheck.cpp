#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

int runCheck(const Args &)
{
    std::fputs("dorvesta-tool check: команда ещё не готова\n", stderr);
    return 2;
}

} // namespace dv::tool
