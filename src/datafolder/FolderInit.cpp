#include "datafolder/FolderInit.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "datafolder/DataFolder.h"
#include "data/Database.h"
#include "data/DbfFile.h"
#include "data/IniFile.h"
#include "datafolder/ReferenceData.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <algorithm>
#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace fs = std::filesystem;

namespace {

using Book = std::pair<Table Database::*, std::vector<ReferenceRow>>;

/// The standard reference books, read and checked before anything is made.
std::vector<Book> standardBooks()
{
    const std::string refDir = referenceFolder();
    if (refDir.empty())
        throw FolderError("не найдена папка со справочниками (reference/*.csv)");
    const std::pair<Table Database::*, const TableSchema *> refs[] = {
        {&Database::TableSDoc, &sdocSchema()},     {&Database::TableSSkid, &sskidSchema()},
        {&Database::TableSVych, &svychSchema()},   {&Database::TableSDohod, &sdohodSchema()},
        {&Database::TableSReg, &sregSchema()},     {&Database::TableSAdr, &sadrSchema()},
    };
    std::vector<Book> books;
    for (const auto &[member, schema] : refs) {
        const std::string csv = refDir + "/" + fs::path(schema->fileName).stem().string() + ".csv";
        auto rows = readReferenceCsv(csv);
        checkReferenceRows(rows, *schema, csv);
        books.emplace_back(member, std::move(rows));
    }
    return books;
}

/// Folders made on the way, removed again (innermost first) unless kept.
class MadeFolders
{
public:
    ~MadeFolders()
    {
        if (m_keep)
            return;
        for (auto it = m_dirs.rbegin(); it != m_dirs.rend(); ++it)
            platform::removeFolder(*it);
    }
    void makeAll(const std::string &dir)
    {
        std::string path;
        size_t pos = 0;
        while (pos != std::string::npos) {
            size_t next = pos + 1;
            while (next < dir.size() && !platform::isSeparator(dir[next]))
                ++next;
            pos = next < dir.size() ? next : std::string::npos;
            path = dir.substr(0, pos);
            if (path.empty())
                continue;
            if (platform::makeFolder(path.c_str(), 0755) == 0)
                m_dirs.push_back(path);
            else if (errno != EEXIST)
                throw FolderError("не удается создать папку " + path + ": " + systemErrorText(errno));
        }
        if (platform::kindAt(dir) != platform::FileKind::Folder)
            throw FolderError(dir + " не папка");
    }
    void keep() { m_keep = true; }

private:
    std::vector<std::string> m_dirs;
    bool m_keep = false;
};

/// Moves a complete folder to where it belongs: a new name, an empty folder's place, or, into a
/// folder that already holds other files, file by file.
void moveIntoPlace(const std::string &temp, const std::string &dir)
{
    std::error_code ec;
    if (!fs::exists(platform::pathOf(dir), ec) || fs::is_empty(platform::pathOf(dir), ec)) {
        if (platform::replaceFile(temp.c_str(), dir.c_str()) != 0)
            throw FolderError("не удается переименовать " + temp + " в " + dir + ": " + systemErrorText(errno));
        return;
    }
    // base.dbf last: a folder that has it has all the others, so a run killed on the way leaves
    // a folder that does not open rather than one that opens half made.
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(platform::pathOf(temp)))
        files.push_back(e.path());
    std::stable_partition(files.begin(), files.end(), [](const fs::path &p) { return p.filename() != "base.dbf"; });
    for (const fs::path &from : files) {
        const std::string to = dir + "/" + platform::pathText(from.filename());
        if (platform::replaceFile(platform::pathText(from), to) != 0)
            throw FolderError("не удается перенести таблицу в " + to + ": " + systemErrorText(errno));
    }
    platform::removeFolder(temp);
}

/// An init killed while it moved its tables into a folder that held other files leaves some of
/// them there (never base.dbf, which goes last) and its own folder beside: those tables are its
/// own and go, so that the next init starts afresh.
void undoInterruptedInit(const std::string &dir)
{
    const fs::path target = platform::pathOf(dir);
    const std::string parent = target.has_parent_path() ? platform::pathText(target.parent_path()) : std::string(".");
    const std::string prefix = "." + platform::pathText(target.filename()) + ".dvtmp-";
    std::error_code ec;
    bool interrupted = false;
    for (const auto &e : fs::directory_iterator(platform::pathOf(parent), ec)) {
        const std::string name = platform::pathText(e.path().filename());
        if (name.rfind(prefix, 0) == 0 && e.is_directory(ec) && isStaleTemp(platform::pathText(e.path())))
            interrupted = true;
    }
    if (!interrupted)
        return;
    const std::vector<TableFile> tables = tableFiles(dir);
    const bool hasBase = std::any_of(tables.begin(), tables.end(),
                                     [](const TableFile &t) { return t.exists && ::strcasecmp(t.name.c_str(), "base.dbf") == 0; });
    if (hasBase)
        return;   // the move got to its end: the folder is whole
    for (const TableFile &t : tables)
        if (t.exists)
            platform::removeFile(t.path);
}

} // namespace

void createDataFolder(const std::string &folder, const std::function<void(Database &)> &fill)
{
    std::string dir = folder;
    while (dir.size() > 1 && platform::isSeparator(dir.back()))
        dir.pop_back();
    undoInterruptedInit(dir);
    for (const TableFile &t : tableFiles(dir))
        if (t.exists)
            throw FolderError("в папке " + dir + " уже есть таблица " + t.path + "; папка данных не создана");

    std::vector<Book> books;
    try {
        books = standardBooks();
    } catch (const FolderError &) {
        throw;
    } catch (const std::exception &e) {
        throw FolderError(e.what());
    }

    const fs::path target = platform::pathOf(dir);
    const std::string parent = target.has_parent_path() ? platform::pathText(target.parent_path()) : std::string(".");
    MadeFolders made;
    made.makeAll(parent);
    // What a killed init left beside it goes first; this one's folder is locked while it works.
    removeStaleTemps(parent);
    std::string temp;
    const int lock = createTempFolder(parent + "/" + platform::pathText(target.filename()), temp);
    if (lock < 0)
        throw FolderError("не удается создать папку рядом с " + dir + ": " + systemErrorText(errno));
    struct CloseLock
    {
        int fd;
        ~CloseLock() { ::close(fd); }
    } closeLock{lock};
    std::error_code ec;
    try {
        Database db;
        for (const TableSchema *s : allSchemas())
            DbfFile::create(temp + "/" + s->fileName, *s);
        db.setDirectory(temp);
        db.openAll();
        for (auto &[member, rows] : books)
            appendReferenceRows(db.*member, rows);
        if (fill)
            fill(db);
        for (Table *t : db.all())
            t->save();
        db.closeAll();
        moveIntoPlace(temp, dir);
        syncFolderEntries(parent);
    } catch (const std::exception &e) {
        fs::remove_all(platform::pathOf(temp), ec);
        if (dynamic_cast<const FolderError *>(&e))
            throw;
        throw FolderError(e.what());
    }
    made.keep();
}

std::string newDataFolderRefusal(const std::string &folder)
{
    std::string dir = folder;
    while (dir.size() > 1 && platform::isSeparator(dir.back()))
        dir.pop_back();
    const auto writable = [](const std::string &d) { return platform::mayAccess(d, W_OK | X_OK); };
    const fs::path target = platform::pathOf(dir);
    const std::string parent = target.has_parent_path() ? platform::pathText(target.parent_path()) : std::string(".");
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st))
            return dir + " — это файл, а не папка; введите другое имя";
        if (holdsAnyTable(dir))
            return "в папке " + dir + " уже есть таблицы данных";
        if (!fs::is_empty(target, ec) || ec)
            return "папка " + dir + " не пуста; новую папку данных можно создать только в пустой папке: "
                   "введите имя новой папки или выберите пустую";
        if (!writable(dir))
            return "в папку " + dir + " нельзя записывать: нет права на запись";
    } else if (!fs::is_directory(platform::pathOf(parent), ec)) {
        return "папка " + parent + ", в которой должна быть создана папка " + platform::pathText(target.filename()) +
               ", не найдена";
    }
    if (!writable(parent))
        return "в папке " + parent + " нельзя создавать папки: нет права на запись; выберите другое место";
    return {};
}

std::string writeNewFolderSettings(const std::string &dir, const std::string &templateSettings, int reportingYear)
{
    const IniFile from(templateSettings);
    const std::string path = folderSettingsPath(dir);
    IniFile to(path);
    // The agent and the program's options go along; the year and the file numbering are the new
    // folder's own, and so are the run mark and the IDs.
    static const char *const settings[] = {
        "INN",  "Phone", "UL",    "FL",  "Company", "Kod",    "LName", "FName", "SName", "FIO", "Chief",
        "Acc",  "GNI",   "NFileA", "Timer", "TimerInt", "Calc", "Perc",  "Font",
    };
    static const char *const defaults[] = {
        "GNI", "Docum", "Country", "Index", "Region", "Rayon", "Gorod", "Punkt", "Status", "Mesto",
        "P1",  "P2",    "P3",      "P4",    "P5",     "P6",    "P7",    "P8",    "P9",     "P10", "P11", "P12",
    };
    const auto copy = [&](const char *section, const char *key) {
        if (from.keyExists(section, key))
            to.writeString(section, key, from.readString(section, key, ""));
    };
    for (const char *key : settings)
        copy("Settings", key);
    for (const char *key : {"Check", "Ank"})
        copy("System", key);
    for (const char *key : defaults)
        copy("Default", key);
    to.writeInteger("Settings", "Year", reportingYear);
    to.writeInteger("Settings", "NFile", 1);
    to.writeString("System", "ShutDown", "Normal");
    return path;
}

} // namespace dv
