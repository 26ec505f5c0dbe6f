#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

int runInit(const Args &)
{
    std::fputs("dorvesta-tool init: команда ещё не готова\n", stderr);
    return 2;
}

} // namespace dv::tool
