// dorvesta-tool check: the data check as the command "Проверить" runs it.
#include "ToolCommands.h"

#include "CheckData.h"
#include "Codepage.h"
#include "CommandHost.h"
#include "Database.h"
#include "IniFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>

namespace dv::tool {

namespace {

/// Only "--dir DIR" and "--ini FILE" are understood.
bool argumentsKnown(const Args &args)
{
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--dir" || args[i] == "--ini") && i + 1 < args.size())
            ++i;
        else
            return false;
    }
    return true;
}

} // namespace

int runCheck(const Args &args)
{
    bool ok = argumentsKnown(args);
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string ini = optionValue(args, "--ini", "", ok);
    if (!ok) {
        std::fputs("Использование: dorvesta-tool check [--dir DIR] [--ini FILE]\n", stderr);
        return 2;
    }
    if (!ini.empty() && !std::filesystem::is_regular_file(ini)) {
        std::fprintf(stderr, "dorvesta-tool check: файл настроек \"%s\" не найден\n", ini.c_str());
        return 2;
    }
    try {
        Database db;
        db.setDirectory(dir);
        db.openAll();
        const IniFile settings(ini.empty() ? settingsFilePath(programDirectory()) : ini);
        NullHost host;
        const CheckResult result = CheckData(db, settings, false, host);
        for (const Finding &f : result.findings) {
            std::fputs(cp::utf8From1251(f.line).c_str(), stdout);
            std::fputc('\n', stdout);
        }
        if (result.passed)
            std::fputs("Ошибки в сведениях не обнаружены.\n", stdout);
        if (std::fflush(stdout) != 0) {
            std::fputs("dorvesta-tool check: не удалось вывести результат\n", stderr);
            return 2;
        }
        return result.passed ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool check: %s\n", e.what());
        return 2;
    }
}

} // namespace dv::tool
