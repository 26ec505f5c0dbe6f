// dorvesta-tool import [--dir DIR] [--ini FILE] [--dry-run] base.csv [dohod.csv] [vychet.csv]:
// certificates and their lines from CSV files in the form dump writes, added all or nothing.
#include "tools/ToolCommands.h"

#include "commands/ImportCommand.h"
#include "data/CommandHost.h"
#include "data/Interruption.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <cstdio>
#include <exception>

namespace dv::tool {

int runImport(const Args &args)
{
    std::string dir, ini;
    bool dryRun = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--dir" || args[i] == "--ini") && i + 1 < args.size()) {
            (args[i] == "--dir" ? dir : ini) = args[i + 1];
            ++i;
        } else if (args[i] == "--dry-run") {
            dryRun = true;
        } else if (args[i].rfind("--", 0) == 0) {
            badArgument(args, i, {"--dir", "--ini"});
            printUsage(importCommand);
            return 2;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty() || files.size() > 3) {
        usageFault(files.empty() ? "не указан файл справок" : "файлов больше трёх");
        printUsage(importCommand);
        return 2;
    }
    if (!settingsFileFound("import", ini))
        return 2;
    if (!folderRecovered("import", dir))
        return 2;
    Table base(baseSchema()), dohod(dohodSchema()), vychet(vychetSchema());
    NullHost host;
    std::unique_ptr<ImportCommand> import;
    try {
        // The rows already there are checked but not kept: what the import takes from them is
        // the highest ID and number, so its memory is the rows it adds, not the folder's.
        for (Table *t : {&base, &dohod, &vychet}) {
            t->setDirectory(dir);
            if (t == &base)
                t->openWithoutRows(dryRun, {"ID", "NSPRAV"});
            else
                t->openWithoutRows(dryRun, {"ID"});
        }
        tellOpenNotices("import", {&base, &dohod, &vychet});
        import = std::make_unique<ImportCommand>(base, dohod, vychet, settingsPath(ini, dir), host);
        const imp::ImportReport &checked = import->check(files);
        if (checked.passed() && !dryRun) {
            stopIfInterrupted();   // a signal during the check: nothing is added, LastID stays
            import->addToFiles();
        }
        std::fputs(import->report().text().c_str(), checked.passed() ? stdout : stderr);
        if (!outputFlushed("import"))
            return 2;
        return checked.passed() ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool import: %s\n", e.what());
        if (import)
            if (const std::optional<std::string> undone = import->takeBack())
                std::fprintf(stderr, "dorvesta-tool import: %s\n", undone->c_str());
        return 2;
    }
}

const ToolCommand importCommand = {
    "import",
    "[--dir DIR] [--ini FILE] [--dry-run] base.csv [dohod.csv] [vychet.csv]",
    "добавить справки и их строки из файлов CSV в том виде, в каком их выводит dump: все или ничего",
    {
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--ini FILE", "файл настроек с LastID (по умолчанию Dorvesta.ini папки данных, а без него — программы)"},
        {"--dry-run", "только проверить файлы, ничего не добавляя"},
        {"base.csv", "справки; файлы строк доходов и вычетов узнаются по заголовку, порядок файлов не важен"},
    },
    runImport,
};

} // namespace dv::tool
