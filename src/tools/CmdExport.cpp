// dorvesta-tool export: what the command "Сформировать файл" does once the user has said OK and
// chosen the folder.
#include "tools/ToolCommands.h"

#include "export/ByteSink.h"
#include "check/CheckData.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "export/ExportError.h"
#include "export/FileOps.h"
#include "data/IniFile.h"
#include "export/SubmissionExport.h"
#include "export/SubmissionSpool.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <unistd.h>

namespace dv::tool {

namespace {

/// The bytes of the file on standard output, every write checked.
class StdoutSink : public ByteSink
{
public:
    using ByteSink::write;
    void write(const char *data, size_t size) override
    {
        if (const int code = FileOps::system().writeAll(STDOUT_FILENO, data, size))
            throw ExportError("Ошибка ввода-вывода " + std::to_string(code) +
                              " при выводе файла: " + systemErrorText(code));
    }
};

} // namespace

int runExport(const Args &args)
{
    bool ok = onlyOptions(args, {"--out", "--dir", "--ini"}, {"--stdout", "--replace-in-place"});
    const std::string out = optionValue(args, "--out", "", ok);
    const std::string dir = optionValue(args, "--dir", "", ok);
    const std::string ini = optionValue(args, "--ini", "", ok);
    const bool toStdout = hasFlag(args, "--stdout");
    const bool replaceInPlace = hasFlag(args, "--replace-in-place");
    if (ok && toStdout == !out.empty())
        usageFault(toStdout ? "--out и --stdout вместе не указываются" : "не указан параметр --out ПАПКА или --stdout");
    if (!ok || toStdout == !out.empty()) {
        printUsage(exportCommand);
        return 2;
    }
    if (!settingsFileFound("export", ini))
        return 2;
    if (!folderRecovered("export", dir))
        return 2;
    try {
        Database db;
        db.setDirectory(dir);
        db.openAllForReading();
        tellOpenNotices("export", db.all());
        IniFile settings(settingsPath(ini, dir));
        NullHost host;
        // Into a folder, the file is written while the check reads the certificates.
        std::optional<SubmissionSpool> spool;
        if (!toStdout)
            spool.emplace(db, settings, out);
        const CheckResult check = CheckData(db, settings, true, host, spool ? &*spool : nullptr);
        if (spool && (!check.passed || check.marked == 0))
            spool->drop();
        if (!check.passed) {
            for (const Finding &f : check.findings) {
                std::fputs(cp::utf8From1251(f.line).c_str(), stderr);
                std::fputc('\n', stderr);
            }
            return 1;
        }
        if (check.marked == 0) {
            std::fputs("Нет отмеченных физ.лиц для формирования файла\n", stderr);
            return 1;
        }
        if (toStdout) {
            StdoutSink sink;
            exportSubmissionBytes(db, settings, check.marked, sink);
            return 0;
        }
        // Without the option a medium too full for the new file beside the old one is an error
        // that says so; with it the old file goes first.
        const ReplaceOldFirst replaceOld = [replaceInPlace](const NoRoom &) { return replaceInPlace; };
        std::string path = spool->commit(check.marked);
        try {
            if (path.empty())
                path = exportSubmissionFile(db, settings, out, check.marked, host, systemClock, FileOps::system(), replaceOld);
        } catch (const ExportError &e) {
            if (replaceInPlace || std::string(e.what()).find("старый файл с тем же именем") == std::string::npos)
                throw;
            throw ExportError(std::string(e.what()) + "\nС --replace-in-place старый файл будет удалён до записи нового.");
        }
        std::printf("%s\n", path.c_str());
        if (!outputFlushed("export"))
            return 2;
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "dorvesta-tool export: %s\n", e.what());
        return 2;
    }
}

const ToolCommand exportCommand = {
    "export",
    "(--out FOLDER [--replace-in-place] | --stdout) [--dir DIR] [--ini FILE]",
    "проверить и записать файл сведений для инспекции, как команда «Сформировать файл»",
    {
        {"--out FOLDER", "папка, в которую записывается файл; его путь выводится"},
        {"--replace-in-place", "если рядом со старым файлом того же имени нет места, удалить старый файл до записи нового"},
        {"--stdout", "вывести байты файла в стандартный вывод вместо записи в папку"},
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--ini FILE", "файл настроек (по умолчанию Dorvesta.ini папки данных, а без него — программы)"},
    },
    runExport,
};

} // namespace dv::tool
