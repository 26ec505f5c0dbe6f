#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

int runPrint(const Args &)
{
    std::fputs("dorvesta-tool print: команда ещё не готова\n", stderr);
    return 2;
}

} // namespace dv::tool
