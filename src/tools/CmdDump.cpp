#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

int runDump(const Args &)
{
    std::fputs("dorvesta-tool dump: команда ещё не готова\n", stderr);
    return 2;
}

} // namespace dv::tool
