// dorvesta-tool: the command-line companion of the program. Same libraries, same settings file.
#include "tools/ToolCommands.h"
#include "tools/ToolHelp.h"

#include "data/Interruption.h"
#include "data/NumberText.h"
#include "platform/StandardStreams.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

int usageError(const std::string &what)
{
    if (!what.empty())
        std::fprintf(stderr, "dorvesta-tool: %s\n", what.c_str());
    std::fputs(dv::tool::generalUsage().c_str(), stderr);
    return 2;
}

/// Prints a help text on stdout; 0, or 2 when it could not be written.
int show(const std::string &text)
{
    std::fputs(text.c_str(), stdout);
    return dv::tool::outputFlushed("help") ? 0 : 2;
}

} // namespace

int main(int argc, char **argv)
{
    dv::platform::ensureStandardDescriptors();
    dv::platform::printUtf8ToConsole();
    dv::numtext::useRegionalSettings();
    // A logout, Ctrl+C or kill stops the command at its next safe point, as a refused one.
    dv::noteEndSignals();
    using namespace dv::tool;
    const Args all = dv::platform::programArguments(argc, argv);
    if (all.size() < 2)
        return usageError(std::string());
    const std::string command = all[1];
    const Args args(all.begin() + 2, all.end());
    if (command == "--help" || command == "-h")
        return args.empty() ? show(generalHelp()) : usageError("лишние параметры после --help");
    if (command == "--version")
        return args.empty() ? show(versionText()) : usageError("лишние параметры после --version");
    const ToolCommand *c = findToolCommand(command);
    if (!c)
        return usageError(command.rfind('-', 0) == 0 ? "неизвестный параметр " + command
                                                      : "неизвестная команда " + command);
    if (std::find(args.begin(), args.end(), "--help") != args.end())
        return show(commandHelp(*c));
    return c->run(args);
}
