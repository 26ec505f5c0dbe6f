#include "tools/ToolCommands.h"

#include "platform/PathText.h"

#include "datafolder/DataFolder.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/Table.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace dv::tool {

std::string optionValue(const Args &args, const std::string &flag, const std::string &def, bool &ok)
{
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end())
        return def;
    if (it + 1 == args.end()) {
        usageFault("у параметра " + flag + " нет значения");
        ok = false;
        return def;
    }
    return *(it + 1);
}

bool hasFlag(const Args &args, const std::string &flag)
{
    return std::find(args.begin(), args.end(), flag) != args.end();
}

bool onlyOptions(const Args &args, std::initializer_list<std::string_view> options,
                 std::initializer_list<std::string_view> flags, size_t first)
{
    const auto among = [](std::initializer_list<std::string_view> names, const std::string &a) {
        return std::find(names.begin(), names.end(), a) != names.end();
    };
    for (size_t i = first; i < args.size(); ++i) {
        if (among(flags, args[i]))
            continue;
        if (among(options, args[i]) && i + 1 < args.size()) {
            ++i;
        } else {
            badArgument(args, i, options);
            return false;
        }
    }
    return true;
}

void badArgument(const Args &args, size_t i, std::initializer_list<std::string_view> options)
{
    const std::string &a = args[i];
    if (std::find(options.begin(), options.end(), a) != options.end() && i + 1 == args.size())
        usageFault("у параметра " + a + " нет значения");
    else if (a.rfind("--", 0) == 0)
        usageFault("неизвестный параметр " + a);
    else
        usageFault("лишний параметр " + a);
}

bool settingsFileFound(const char *command, const std::string &ini)
{
    if (ini.empty() || std::filesystem::is_regular_file(platform::pathOf(ini)))
        return true;
    std::fprintf(stderr, "dorvesta-tool %s: файл настроек \"%s\" не найден\n", command, ini.c_str());
    return false;
}

bool folderRecovered(const char *command, const std::string &dir)
{
    const FolderRecovery r = recoverFolder(dir);
    if (!r.message.empty())
        std::fprintf(stderr, "dorvesta-tool %s: %s\n", command, r.message.c_str());
    return r.outcome != FolderRecovery::Outcome::Busy && r.outcome != FolderRecovery::Outcome::Failed;
}

std::string settingsPath(const std::string &ini, const std::string &dir)
{
    return ini.empty() ? settingsFilePath(programDirectory(), dir) : ini;
}

bool outputFlushed(const char *command)
{
    if (std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "dorvesta-tool %s: не удалось вывести результат\n", command);
    return false;
}

void tellOpenNotices(const char *command, const std::vector<Table *> &tables)
{
    for (const Table *t : tables)
        if (const std::string n = t->codePageNotice(); !n.empty())
            std::fprintf(stderr, "dorvesta-tool %s: %s\n", command, n.c_str());
}

namespace {
std::string &programDirectoryGiven()
{
    static std::string dir;
    return dir;
}
} // namespace

void setProgramDirectory(const std::string &dir)
{
    programDirectoryGiven() = dir.empty() || platform::isSeparator(dir.back()) ? dir : dir + "/";
}

std::string programDirectory()
{
    return programDirectoryGiven().empty() ? executableFolder() : programDirectoryGiven();
}

} // namespace dv::tool
