// dorvesta-tool backup and restore, done in the tool's helper (ToolHelper.cpp): the commands of
// "Резервная копия…" and "Восстановить…" (commands/BackupFolder.h, RestoreFolder.h).
#include "tools/ToolCommands.h"

#include "commands/BackupFolder.h"
#include "commands/RestoreFolder.h"
#include "datafolder/Backup.h"
#include "data/IniFile.h"

#include <cstdio>
#include <exception>

namespace dv::tool {

int runBackup(const Args &args)
{
    bool ok = onlyOptions(args, {"--dir", "--out"});
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string out = optionValue(args, "--out", "", ok);
    if (!ok) {
        printUsage(backupCommand);
        return 2;
    }
    if (!folderRecovered("backup", dir))
        return 2;
    try {
        const std::string settings = settingsFilePath(programDirectory(), dir);
        const std::string path = backupFolder(dir, settings, out);
        std::printf("Резервная копия: %s\n", path.c_str());
        return outputFlushed("backup") ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool backup: %s\n", e.what());
        return 2;
    }
}

int runRestore(const Args &args)
{
    bool ok = !args.empty() && args[0].rfind("--", 0) != 0 && onlyOptions(args, {"--dir"}, {}, 1);
    if (!args.empty() && args[0].rfind("--", 0) == 0 && args[0] != "--dir")
        badArgument(args, 0);
    else if (args.empty() || args[0] == "--dir")
        usageFault("не указан файл копии");
    const std::string dir = optionValue(args, "--dir", "", ok);
    if (!ok) {
        printUsage(restoreCommand);
        return 2;
    }
    if (!folderRecovered("restore", dir))
        return 2;
    try {
        // A foreign or damaged archive is refused before anything is made; the tables it
        // replaces are kept as a backup of their own once what it brings has been checked.
        Backup::verify(args[0]);
        const std::string settings = settingsFilePath(programDirectory(), dir);
        const std::string kept = restoreFolder(args[0], dir, settings);
        if (!kept.empty())
            std::printf("Прежние таблицы сохранены в %s\n", kept.c_str());
        std::printf("Таблицы восстановлены из %s\n", args[0].c_str());
        return outputFlushed("restore") ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool restore: %s\n", e.what());
        return 2;
    }
}

} // namespace dv::tool
