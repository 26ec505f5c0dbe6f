// dorvesta-tool new-year FROM TO [--ini FILE]: the next year's data folder from an old one, as
// "Новый год…" in the program makes it (commands/StartNewYear.h).
#include "tools/ToolCommands.h"

#include "commands/StartNewYear.h"

#include <cstdio>
#include <exception>

namespace dv::tool {

int runNewYear(const Args &args)
{
    bool ok = args.size() >= 2 && args[0].rfind("--", 0) != 0 && args[1].rfind("--", 0) != 0 &&
              onlyOptions(args, {"--ini"}, {}, 2);
    for (size_t i = 0; i < 2 && i < args.size(); ++i)
        if (args[i].rfind("--", 0) == 0 && args[i] != "--ini")
            badArgument(args, i);
    if (args.size() < 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0)
        usageFault("не указаны папки прошлого и нового года");
    const std::string ini = optionValue(args, "--ini", "", ok);
    if (!ok) {
        printUsage(newYearCommand);
        return 2;
    }
    if (!settingsFileFound("new-year", ini))
        return 2;
    if (!folderRecovered("new-year", args[0]))
        return 2;
    try {
        // Read-only: the old folder is shared-locked for the copy and never written.
        const NewYearResult r = newYearFromClosedFolder(args[0], settingsPath(ini, args[0]), args[1]);
        std::printf("Создана папка данных %s за %s год: справок перенесено: %d\n", r.folder.c_str(),
                    r.year.c_str(), r.certificates);
        return outputFlushed("new-year") ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool new-year: %s\n", e.what());
        return 2;
    }
}

const ToolCommand newYearCommand = {
    "new-year",
    "FROM TO [--ini FILE]",
    "начать новый год: новая папка данных с получателями из старой, без доходов и сумм",
    {
        {"FROM", "папка данных прошлого года (не изменяется)"},
        {"TO", "новая папка (её не должно быть)"},
        {"--ini FILE", "файл настроек прошлого года (по умолчанию Dorvesta.ini папки FROM, а без него — программы)"},
    },
    runNewYear,
};

} // namespace dv::tool
