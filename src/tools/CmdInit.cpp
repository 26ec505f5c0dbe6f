// dorvesta-tool init DIR [--demo N] [--ini FILE]: a new data folder with the nine tables, the
// six reference books filled with their standard contents and, on request, N demo certificates.
// Either the folder is complete or nothing of it is left behind.
#include "tools/ToolCommands.h"
#include "platform/PathText.h"

#include "data/Database.h"
#include "tools/DemoData.h"
#include "datafolder/FolderInit.h"
#include "data/IniFile.h"

#include <cstdio>
#include <exception>
#include <string>

namespace dv::tool {

namespace {

constexpr int kMaxDemo = 1000000;

int failure(const std::string &message)
{
    std::fprintf(stderr, "dorvesta-tool init: %s\n", message.c_str());
    return 2;
}

bool parseCount(const std::string &text, int &count)
{
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    count = std::stoi(text);
    return count <= kMaxDemo;
}

struct Options
{
    std::string dir;
    int demo = 0;
    std::string ini;
};

bool parse(const Args &args, Options &o)
{
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--demo" && i + 1 < args.size()) {
            if (!parseCount(args[++i], o.demo)) {
                usageFault("--demo " + args[i] + ": нужно число справок, не больше " + std::to_string(kMaxDemo));
                return false;
            }
        } else if (a == "--ini" && i + 1 < args.size()) {
            o.ini = args[++i];
        } else if (a.rfind("--", 0) == 0 || !o.dir.empty()) {
            badArgument(args, i, {"--demo", "--ini"});
            return false;
        } else {
            o.dir = a;
        }
    }
    if (o.dir.empty())
        usageFault("не указана папка");
    return !o.dir.empty();
}

} // namespace

int runInit(const Args &args)
{
    Options o;
    if (!parse(args, o)) {
        printUsage(initCommand);
        return 2;
    }
    std::string dir = o.dir;
    while (dir.size() > 1 && platform::isSeparator(dir.back()))
        dir.pop_back();

    try {
        createDataFolder(dir, [&](Database &db) {
            const long long highest = appendDemoCertificates(db, o.demo);
            // Raised before the folder is moved into place: a run killed in between leaves an
            // ID skipped, never a folder whose certificates the next ID would repeat.
            if (o.demo > 0) {
                IniFile settings(settingsPath(o.ini, dir));
                const IniFile::CounterLock counter(settings);
                if (settings.readInteger("System", "LastID", 1) < highest)
                    settings.writeInteger("System", "LastID", int(highest));
            }
        });
        std::printf("Создана папка данных %s: девять таблиц, справочники, справок: %d\n", dir.c_str(), o.demo);
        return 0;
    } catch (const std::exception &e) {
        return failure(e.what());
    }
}

const ToolCommand initCommand = {
    "init",
    "DIR [--demo N] [--ini FILE]",
    "создать папку данных: девять таблиц и справочники со стандартным содержимым",
    {
        {"DIR", "новая папка данных (недостающие папки над ней создаются)"},
        {"--demo N", "добавить N примерных справок (от 0 до 1000000)"},
        {"--ini FILE", "файл настроек, в котором сдвигается LastID после примерных справок"},
    },
    runInit,
};

} // namespace dv::tool
