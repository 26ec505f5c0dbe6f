// dorvesta-tool help [COMMAND]: the help of the tool or of one command.
#include "tools/ToolCommands.h"

#include "tools/ToolHelp.h"

#include <cstdio>

namespace dv::tool {

namespace {

int runHelp(const Args &args)
{
    if (args.empty() || (args.size() == 1 && args[0] == "--man")) {
        std::fputs((args.empty() ? generalHelp() : manPage()).c_str(), stdout);
        return outputFlushed("help") ? 0 : 2;
    }
    const ToolCommand *command = args.size() == 1 ? findToolCommand(args[0]) : nullptr;
    if (!command) {
        if (args.size() == 1)
            std::fprintf(stderr, "dorvesta-tool help: неизвестная команда %s\n", args[0].c_str());
        else
            std::fprintf(stderr, "dorvesta-tool help: лишний параметр %s (справка об одной команде)\n",
                         args[1].c_str());
        std::fputs(generalUsage().c_str(), stderr);
        return 2;
    }
    std::fputs(commandHelp(*command).c_str(), stdout);
    return outputFlushed("help") ? 0 : 2;
}

} // namespace

const ToolCommand helpCommand = {
    "help",
    "[COMMAND | --man]",
    "показать справку об инструменте или об одной команде",
    {
        {"COMMAND", "команда, о которой нужна справка"},
        {"--man", "вывести руководство dorvesta-tool(1) в формате troff"},
    },
    runHelp,
};

} // namespace dv::tool
