// dorvesta-tool check: the data check as the command "Проверить" runs it.
#include "tools/ToolCommands.h"

#include "commands/CheckCommand.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

namespace dv::tool {

namespace {

/// A text as one cell of a tab-separated line: tabs and line breaks become blanks.
std::string cell(std::string text)
{
    for (char &c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

/// The certificate numbers by ID, as the certificates table shows them.
std::map<long long, std::string> certificateNumbers(Table &base)
{
    std::map<long long, std::string> numbers;
    Field &id = base.fieldByName("ID");
    Field &nsprav = base.fieldByName("NSPRAV");
    for (base.first(); !base.isEmpty() && !base.eof(); base.next())
        numbers.emplace(std::llround(id.asFloat()), nsprav.displayText());
    return numbers;
}

/// One finding a line: rule, ID, NSPRAV and the line's text, separated by tabs; ID and NSPRAV
/// stay empty for a settings rule.
void printTsv(Database &db, const CheckResult &result)
{
    const std::map<long long, std::string> numbers = certificateNumbers(db.TableBase);
    for (const Finding &f : result.findings) {
        std::string id, nsprav;
        if (f.id != 0) {
            id = std::to_string(f.id);
            if (auto it = numbers.find(f.id); it != numbers.end())
                nsprav = it->second;
        }
        const std::string line = f.rule + '\t' + id + '\t' + cell(cp::utf8From1251(nsprav)) + '\t'
                                 + cell(cp::utf8From1251(f.line)) + '\n';
        std::fputs(line.c_str(), stdout);
    }
}

} // namespace

int runCheck(const Args &args)
{
    bool ok = onlyOptions(args, {"--dir", "--ini", "--format"});
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string ini = optionValue(args, "--ini", "", ok);
    const std::string format = optionValue(args, "--format", "text", ok);
    if (ok && format != "text" && format != "tsv") {
        usageFault("формат " + format + " неизвестен: нужен text или tsv");
        ok = false;
    }
    if (!ok) {
        printUsage(checkCommand);
        return 2;
    }
    if (!settingsFileFound("check", ini))
        return 2;
    if (!folderRecovered("check", dir))
        return 2;
    try {
        Database db;
        db.setDirectory(dir);
        db.openAllForReading();
        tellOpenNotices("check", db.all());
        NullHost host;
        const CheckResult result = runCheckCommand(db, settingsPath(ini, dir), host);
        if (format == "tsv") {
            printTsv(db, result);
        } else {
            for (const Finding &f : result.findings) {
                std::fputs(cp::utf8From1251(f.line).c_str(), stdout);
                std::fputc('\n', stdout);
            }
            if (result.passed)
                std::fprintf(stdout, "%s\n", passedCheckText(result).c_str());
        }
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
    "[--dir DIR] [--ini FILE] [--format text|tsv]",
    "проверить общие сведения и отмеченные справки, как команда «Проверить»",
    {
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--ini FILE", "файл настроек (по умолчанию Dorvesta.ini папки данных, а без него — программы)"},
        {"--format text|tsv",
         "text: строки окна ошибок (по умолчанию); tsv: по ошибке в строке — правило, ID, "
         "номер справки и текст через табуляцию"},
    },
    runCheck,
};

} // namespace dv::tool
