// dorvesta-tool check: the data check as the command "Проверить" runs it.
#include "ToolCommands.h"

#include "CheckData.h"
#include "Codepage.h"
#include "CommandHost.h"
#include "Database.h"
#include "IniFile.h"

#include <cstdio>
#include <exception>

namespace dv::tool {

int runCheck(const Args &args)
{
    bool ok = onlyOptions(args, {"--dir", "--ini"});
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string ini = optionValue(args, "--ini", "", ok);
    if (!ok) {
        printUsage(checkCommand);
        return 2;
    }
    if (!settingsFileFound("check", ini))
        return 2;
    try {
        Database db;
        db.setDirectory(dir);
        db.openAllForReading();
        const IniFile settings(settingsPath(ini, dir));
        NullHost host;
        const CheckResult result = CheckData(db, settings, false, host);
        for (const Finding &f : result.findings) {
            std::fputs(cp::utf8From1251(f.line).c_str(), stdout);
            std::fputc('\n', stdout);
        }
        if (result.passed)
            std::fputs("Ошибки в сведениях не обнаружены.\n", stdout);
        if (!outputFlushed("check"))
            return 2;
        return result.passed ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool check: %s\n", e.what());
        return 2;
    }
}

const ToolCommand checkCommand = {
    "check",
    "[--dir DIR] [--ini FILE]",
    "проверить общие сведения и отмеченные справки, как команда «Проверить»",
    {
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--ini FILE", "файл настроек (по умолчанию Dorvesta.ini папки данных, а без него — программы)"},
    },
    runCheck,
};

} // namespace dv::tool
