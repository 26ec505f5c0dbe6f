// dorvesta-tool: the command-line companion of the program. Same libraries, same settings file.
#include "ToolCommands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fputs("Использование:\n"
               "  dorvesta-tool init DIR [--demo N]\n"
               "  dorvesta-tool dump TABLE [--dir DIR]\n"
               "  dorvesta-tool check [--dir DIR] [--ini FILE]\n"
               "  dorvesta-tool export (--out FOLDER | --stdout) [--dir DIR] [--ini FILE]\n"
               "  dorvesta-tool import [--dir DIR] [--ini FILE] [--dry-run] base.csv [dohod.csv] [vychet.csv]\n"
               "  dorvesta-tool print certificates|register --pdf FILE [--copies N] [--dir DIR] [--ini FILE]\n",
               stderr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        usage();
        return 2;
    }
    const std::string command = argv[1];
    const dv::tool::Args args(argv + 2, argv + argc);
    if (command == "init")
        return dv::tool::runInit(args);
    if (command == "dump")
        return dv::tool::runDump(args);
    if (command == "check")
        return dv::tool::runCheck(args);
    if (command == "export")
        return dv::tool::runExport(args);
    if (command == "import")
        return dv::tool::runImport(args);
    if (command == "print")
        return dv::tool::runPrint(args);
    usage();
    return 2;
}
