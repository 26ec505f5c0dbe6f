// dorvesta-tool export: what the command "Сформировать файл" does once the user has said OK and
// chosen the folder.
#include "tools/ToolCommands.h"

#include "commands/SubmissionFileCommand.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "export/ByteSink.h"
#include "export/ExportError.h"
#include "export/FileOps.h"

#include <cstdio>
#include <exception>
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

/// The folder of --out; a medium too full for the new file beside the old one is an error that
/// says so, unless --replace-in-place lets the old file go first.
class OutFolder : public SubmissionFileQuestions
{
public:
    OutFolder(std::string folder, bool replaceInPlace) : m_folder(std::move(folder)), m_replace(replaceInPlace) {}
    std::string folder() override { return m_folder; }
    std::string folderKnownBefore() override { return m_folder; }
    bool replaceOldFirst(const NoRoom &) override { return m_replace; }

private:
    std::string m_folder;
    bool m_replace;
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
        NullHost host;
        const std::string iniPath = settingsPath(ini, dir);
        StdoutSink sink;
        OutFolder outFolder(out, replaceInPlace);
        SubmissionFileResult result;
        try {
            result = toStdout ? runSubmissionBytesCommand(db, iniPath, host, sink)
                              : runSubmissionFileCommand(db, iniPath, host, outFolder);
        } catch (const ExportError &e) {
            if (toStdout || replaceInPlace || std::string(e.what()).find("старый файл с тем же именем") == std::string::npos)
                throw;
            throw ExportError(std::string(e.what()) + "\nС --replace-in-place старый файл будет удалён до записи нового.");
        }
        if (result.outcome == SubmissionFileResult::Outcome::CheckFailed) {
            for (const Finding &f : result.check.findings) {
                std::fputs(cp::utf8From1251(f.line).c_str(), stderr);
                std::fputc('\n', stderr);
            }
            return 1;
        }
        if (result.outcome == SubmissionFileResult::Outcome::NobodyMarked) {
            std::fputs("Нет отмеченных физ.лиц для формирования файла\n", stderr);
            return 1;
        }
        if (toStdout)
            return 0;
        std::printf("%s\n", result.path.c_str());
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
