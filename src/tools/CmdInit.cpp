// dorvesta-tool init DIR [--demo N] [--ini FILE]: a new data folder with the nine tables, the
// six reference books filled with their standard contents and, on request, N demo certificates.
// Either the folder is complete or nothing of it is left behind.
#include "ToolCommands.h"

#include "Database.h"
#include "DbError.h"
#include "DbfFile.h"
#include "DemoData.h"
#include "IniFile.h"
#include "ReferenceData.h"
#include "Schema.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dv::tool {

namespace {

constexpr int kMaxDemo = 1000000;

int failure(const std::string &message)
{
    std::fprintf(stderr, "dorvesta-tool init: %s\n", message.c_str());
    return 2;
}

/// What init has made so far, removed again when it does not get to the end.
class Undo
{
public:
    ~Undo()
    {
        if (m_done)
            return;
        for (auto it = m_files.rbegin(); it != m_files.rend(); ++it)
            ::unlink(it->c_str());
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it)
            ::rmdir(it->c_str());
    }
    void file(const std::string &path) { m_files.push_back(path); }
    /// Creates the folder and the parents it lacks, remembering each one made.
    void makeDirs(const std::string &dir)
    {
        std::string path;
        size_t pos = 0;
        while (pos != std::string::npos) {
            pos = dir.find('/', pos + 1);
            path = dir.substr(0, pos);
            if (path.empty())
                continue;
            if (::mkdir(path.c_str(), 0755) == 0) {
                m_dirs.push_back(path);
            } else if (errno != EEXIST) {
                throw std::runtime_error("не удается создать папку " + path + ": " + std::strerror(errno));
            }
        }
        struct stat st;
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw std::runtime_error(dir + " не папка");
    }
    void done() { m_done = true; }

private:
    std::vector<std::string> m_files;
    std::vector<std::string> m_dirs;
    bool m_done = false;
};

/// The first of the nine tables found in the folder (its name matched without regard to case).
std::string existingTable(const std::string &dir)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return std::string();
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        for (const TableSchema *s : allSchemas())
            if (::strcasecmp(name.c_str(), s->fileName.c_str()) == 0)
                return entry.path().string();
    }
    return std::string();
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
            if (!parseCount(args[++i], o.demo))
                return false;
        } else if (a == "--ini" && i + 1 < args.size()) {
            o.ini = args[++i];
        } else if (a.rfind("--", 0) == 0 || !o.dir.empty()) {
            return false;
        } else {
            o.dir = a;
        }
    }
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
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();

    if (const std::string table = existingTable(dir); !table.empty())
        return failure("в папке " + dir + " уже есть таблица " + table + "; папка данных не создана");

    try {
        // Everything that can be wrong with the reference books is found before anything is made.
        const std::string refDir = referenceFolder();
        if (refDir.empty())
            throw std::runtime_error("не найдена папка со справочниками (reference/*.csv)");
        std::vector<std::pair<Table Database::*, std::vector<ReferenceRow>>> books;
        const std::pair<Table Database::*, const TableSchema *> refs[] = {
            {&Database::TableSDoc, &sdocSchema()},     {&Database::TableSSkid, &sskidSchema()},
            {&Database::TableSVych, &svychSchema()},   {&Database::TableSDohod, &sdohodSchema()},
            {&Database::TableSReg, &sregSchema()},     {&Database::TableSAdr, &sadrSchema()},
        };
        for (const auto &[member, schema] : refs) {
            const std::string csv = refDir + "/" + std::filesystem::path(schema->fileName).stem().string() + ".csv";
            auto rows = readReferenceCsv(csv);
            checkReferenceRows(rows, *schema, csv);
            books.emplace_back(member, std::move(rows));
        }

        Undo undo;
        undo.makeDirs(dir);
        {
            Database db;
            for (const TableSchema *s : allSchemas()) {
                const std::string path = dir + "/" + s->fileName;
                DbfFile::create(path, *s);
                undo.file(path);
            }
            db.setDirectory(dir);
            db.openAll();
            for (auto &[member, rows] : books)
                appendReferenceRows(db.*member, rows);
            const long long highest = appendDemoCertificates(db, o.demo);
            for (Table *t : db.all())
                t->save();
            db.closeAll();

            if (o.demo > 0) {
                IniFile settings(settingsPath(o.ini, dir));
                if (settings.readInteger("System", "LastID", 1) < highest)
                    settings.writeInteger("System", "LastID", int(highest));
            }
        }
        undo.done();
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
