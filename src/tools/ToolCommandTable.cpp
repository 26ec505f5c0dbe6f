// The commands of the tool, one line each, in the order the help lists them.
#include "tools/ToolCommands.h"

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

namespace {

std::string &notedFault()
{
    static std::string fault;
    return fault;
}

} // namespace

void usageFault(const std::string &what)
{
    if (notedFault().empty())
        notedFault() = what;
}

void printUsage(const ToolCommand &command)
{
    if (!notedFault().empty())
        std::fprintf(stderr, "dorvesta-tool %s: %s\n", command.name, notedFault().c_str());
    std::fprintf(stderr, "Использование: dorvesta-tool %s %s\n", command.name, command.synopsis);
}

} // namespace dv::tool
