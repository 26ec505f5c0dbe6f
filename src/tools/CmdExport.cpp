#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

int runExport(const Args &)
{
    std::fputs("dorvesta-tool export: команда ещё не готова\n", stderr);
    return 2;
}

} // namespace dv::tool
