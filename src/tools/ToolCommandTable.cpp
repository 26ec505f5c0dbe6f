// The commands of the tool, one line each, in the order the help lists them.
#include "ToolCommands.h"

#include <cstdio>

namespace dv::tool {

const std::vector<const ToolCommand *> &toolCommands()
{
    static const std::vector<const ToolCommand *> commands = {
        &initCommand,
        &dumpCommand,
        &checkCommand,
        &exportCommand,
        &importCommand,
        &printCommand,
        &backupCommand,
        &restoreCommand,
        &newYearCommand,
        &helpCommand,
    };
    return commands;
}

const ToolCommand *findToolCommand(const std::string &name)
{
    for (const ToolCommand *c : toolCommands())
        if (name == c->name)
            return c;
    return nullptr;
}

void printUsage(const ToolCommand &command)
{
    std::fprintf(stderr, "Использование: dorvesta-tool %s %s\n", command.name, command.synopsis);
}

} // namespace dv::tool
