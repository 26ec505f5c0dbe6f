// The tool's helper: the commands that need libraries the others do without (print: the GUI
// libraries and fonts; backup and restore: the zip library), each loaded at start by whatever
// links it. The tool replaces itself with the helper for them (HelperLauncher.cpp), so that no
// other command pays for loading those libraries.
//   dorvesta-tool-helper PROGRAM_DIR COMMAND [the command's arguments]
// PROGRAM_DIR is the tool's program directory, where it looks for the settings file.
#include "tools/ToolCommands.h"

#include "data/NumberText.h"
#include "platform/StandardStreams.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    dv::platform::ensureStandardDescriptors();
    dv::platform::printUtf8ToConsole();
    dv::numtext::useRegionalSettings();
    using namespace dv::tool;
    const Args all = dv::platform::programArguments(argc, argv);
    const std::string command = all.size() >= 3 ? all[2] : "";
    int (*run)(const Args &) = command == "print"    ? runPrint
                               : command == "backup"  ? runBackup
                               : command == "restore" ? runRestore
                                                      : nullptr;
    if (!run) {
        std::fputs("dorvesta-tool-helper: запускается командами dorvesta-tool print, backup и restore\n", stderr);
        return 2;
    }
    setProgramDirectory(all[1]);
    return run(Args(all.begin() + 3, all.end()));
}
