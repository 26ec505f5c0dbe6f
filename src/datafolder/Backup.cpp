#include "datafolder/Backup.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "datafolder/BackupArchive.h"
#include "datafolder/BackupNames.h"
#include "datafolder/DataFolder.h"
#include "data/DbError.h"
#include "data/DbfFile.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/RegularFile.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

namespace fs = std::filesystem;
namespace archive = backuparchive;

const char kArchiveComment[] = "Dorvesta 2.0: data folder backup";
const char kUnchanged[] = ". Таблицы не изменены";

const char *occasionWord(Backup::Occasion o)
{
    switch (o) {
    case Backup::Occasion::Pack: return "pack";
    case Backup::Occasion::Rebuild: return "rebuild";
    case Backup::Occasion::Restore: return "restore";
    case Backup::Occasion::Import: return "import";
    case Backup::Occasion::Copy: break;
    }
    return "copy";
}

std::string folderText(const std::string &folder)
{
    return folder.empty() ? std::string(".") : folder;
}

std::string parentOf(const std::string &path)
{
    const std::string dir = platform::pathText(platform::pathOf(path).parent_path());
    return dir.empty() ? std::string(".") : dir;
}

bool isRegularFile(const std::string &path)
{
    return platform::kindAt(path) == platform::FileKind::Regular;
}

/// Open descriptors holding a lock on each table file while a backup or a restore runs.
class TableLocks
{
public:
    ~TableLocks()
    {
        for (int fd : m_fds)
            ::close(fd);
    }
    /// Throws BackupError when the file cannot be opened or another program holds it.
    void hold(const std::string &path, bool exclusive, const std::string &folder)
    {
        const int fd = openRegularFile(path, exclusive ? O_RDWR : O_RDONLY);
        if (fd < 0)
            throw BackupError("Не удается открыть таблицу " + path + ": " + systemErrorText(errno));
        if (!platform::tryLockFile(fd, exclusive ? platform::LockKind::Exclusive : platform::LockKind::Shared)) {
            const int err = errno;
            ::close(fd);
            if (err == EWOULDBLOCK)
                throw FolderBusyError("Папка данных " + folderText(folder) +
                                  " занята другой копией программы (таблица " + path + ")");
            throw BackupError("Не удается заблокировать таблицу " + path + ": " + systemErrorText(err));
        }
        m_fds.push_back(fd);
    }

private:
    std::vector<int> m_fds;
};

/// Makes a write durable: the file's bytes and its entry in the folder.
void syncFileAndFolder(const std::string &path)
{
    if (const int fd = platform::openFile(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool ok = platform::syncFile(fd) == 0;
        ::close(fd);
        if (!ok)
            throw BackupError("Не удается записать файл " + path + ": " + systemErrorText(errno));
    }
    syncFolderEntries(parentOf(path));
}

/// A hidden temporary folder beside a file being made, locked while it lives and removed with
/// what is in it at the end: what a killed run leaves is cleared as our temporaries are.
class TempFolder
{
public:
    explicit TempFolder(const std::string &finalPath)
    {
        m_fd = createTempFolder(finalPath, m_path);
        if (m_fd < 0)
            throw BackupError("Не удается создать временную папку рядом с " + finalPath + ": " + systemErrorText(errno));
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(platform::pathOf(m_path), ec);
        ::close(m_fd);
    }
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
    int m_fd = -1;
};

/// Writes the archive at zipPath (in a temporary folder beside it, where libzip puts its own
/// temporary), synced.
void writeArchive(const std::string &folder, const std::vector<TableFile> &tables, const std::string &settingsPath,
                  const std::string &zipPath)
{
    int code = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw BackupError("Не удается создать архив " + zipPath + ": " + archive::zipOpenErrorText(code));
    const auto fail = [&](const std::string &what) {
        const std::string text = "Не удается создать архив " + zipPath + ": " + what;
        zip_discard(za);
        throw BackupError(text);
    };
    std::vector<std::pair<std::string, std::string>> members;   // name in the archive, path
    for (const TableFile &t : tables)
        members.emplace_back(t.name, t.path);
    if (!settingsPath.empty() && isRegularFile(settingsPath))
        members.emplace_back(archive::kSettingsEntry, settingsPath);
    for (const auto &[name, path] : members) {
        zip_source_t *src = zip_source_file(za, path.c_str(), 0, -1);
        if (!src)
            fail(archive::zipErrorText(zip_get_error(za)));
        const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail(archive::zipErrorText(zip_get_error(za)));
        }
        // The fastest deflate: tables of blank-padded fields shrink tenfold at any level, and a
        // backup runs before every pack and rebuild.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        // The folder's own settings file comes back as the folder's own, wherever it is restored.
        if (name == archive::kSettingsEntry && absoluteFolder(parentOf(path)) == absoluteFolder(folderText(folder)))
            zip_file_set_comment(za, zip_uint64_t(index), archive::kOwnSettings, zip_uint16_t(std::strlen(archive::kOwnSettings)), 0);
    }
    zip_set_archive_comment(za, kArchiveComment, zip_uint16_t(std::strlen(kArchiveComment)));
    if (zip_close(za) != 0)
        fail(archive::zipErrorText(zip_get_error(za)));
    syncFileAndFolder(zipPath);
}

/// The tables of folder, each present, locked for reading unless the caller holds them.
std::vector<TableFile> tablesToCopy(const std::string &folder, bool tablesHeldByCaller, TableLocks &locks)
{
    const std::vector<TableFile> tables = tableFiles(folder);
    for (const TableFile &t : tables)
        if (!t.exists)
            throw BackupError("В папке " + folderText(folder) + " нет таблицы " + t.name +
                              ": резервная копия не сделана");
    if (!tablesHeldByCaller)
        for (const TableFile &t : tables)
            locks.hold(t.path, false, folder);
    return tables;
}

/// Renames from to to unless to exists (EEXIST then); where the file system cannot say, a plain
/// rename after a look.
bool renameNoReplace(const std::string &from, const std::string &to)
{
    if (platform::renameNoReplace(from, to) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (platform::nameExists(to)) {
        errno = EEXIST;
        return false;
    }
    return platform::replaceFile(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::string Backup::backupFolder(const std::string &folder)
{
    return platform::pathText(platform::pathOf(folderText(folder)) / "backup");
}

void Backup::write(const std::string &folder, const std::string &zipPath, bool tablesHeldByCaller,
                   const std::string &settingsPath)
{
    TableLocks locks;
    const std::vector<TableFile> tables = tablesToCopy(folder, tablesHeldByCaller, locks);
    removeStaleTemps(parentOf(zipPath));
    TempFolder temp(zipPath);
    const std::string inside = temp.path() + "/" + platform::pathText(platform::pathOf(zipPath).filename());
    writeArchive(folder, tables, settingsPath, inside);
    if (platform::replaceFile(inside.c_str(), zipPath.c_str()) != 0)
        throw BackupError("Не удается создать архив " + zipPath + ": " + systemErrorText(errno));
    syncFolderEntries(parentOf(zipPath));
}

std::string Backup::make(const std::string &folder, Occasion occasion, bool tablesHeldByCaller,
                         const std::string &settingsPath)
{
    const std::string dir = backupFolder(folder);
    if (platform::makeFolder(dir.c_str(), 0755) != 0 && errno != EEXIST)
        throw BackupError("Не удается создать папку " + dir + ": " + systemErrorText(errno));
    TableLocks locks;
    const std::vector<TableFile> tables = tablesToCopy(folder, tablesHeldByCaller, locks);
    removeStaleTemps(dir);
    const std::string stamp = backupnames::stampNow();
    const std::string word = occasionWord(occasion);
    std::string path = dir + "/" + backupnames::nextName(dir, stamp, word);
    {
        TempFolder temp(path);
        const std::string inside = temp.path() + "/archive.zip";
        writeArchive(folder, tables, settingsPath, inside);
        // Named in its place only now, after every backup made before it (here or elsewhere).
        for (int attempt = 0;; ++attempt) {
            if (renameNoReplace(inside, path))
                break;
            if (errno != EEXIST || attempt > 100)
                throw BackupError("Не удается создать архив " + path + ": " + systemErrorText(errno));
            path = dir + "/" + backupnames::nextName(dir, stamp, word);
        }
    }
    syncFolderEntries(dir);
    backupnames::prune(dir, kBackupsKept);
    return path;
}

std::vector<std::string> Backup::list(const std::string &folder)
{
    std::vector<std::string> all = backupnames::oldestFirst(backupFolder(folder), false);
    std::reverse(all.begin(), all.end());
    return all;
}

void Backup::verify(const std::string &zipPath)
{
    archive::Archive a;
    archive::open(zipPath, a);
    archive::readThrough(a);
}

namespace {

/// The settings file restored: the archive's, with NFile and LastID at the higher of its and the
/// current value and ShutDown as it is now (a restore ends no run of the program).
void mergeSettings(const std::string &restored, const std::string &current)
{
    IniFile out(restored);
    const bool haveCurrent = isRegularFile(current);
    const IniFile now(current);
    for (const auto &[section, key] : {std::pair{"Settings", "NFile"}, std::pair{"System", "LastID"}}) {
        const bool inRestored = out.keyExists(section, key);
        const bool inCurrent = haveCurrent && now.keyExists(section, key);
        if (!inRestored && !inCurrent)
            continue;
        const int a = inRestored ? out.readInteger(section, key, 0) : 0;
        const int b = inCurrent ? now.readInteger(section, key, 0) : 0;
        out.writeInteger(section, key, std::max(inRestored ? a : b, inCurrent ? b : a));
    }
    if (haveCurrent && now.keyExists("System", "ShutDown"))
        out.writeString("System", "ShutDown", now.readString("System", "ShutDown", "Error"));
}

void copyFile(const std::string &from, const std::string &to)
{
    std::error_code ec;
    if (!fs::copy_file(platform::pathOf(from), platform::pathOf(to), fs::copy_options::overwrite_existing, ec))
        throw BackupError("Не удается скопировать файл " + from + ": " + systemErrorText(ec.value()));
    syncFileAndFolder(to);
}

} // namespace

void Backup::restore(const std::string &zipPath, const std::string &folder, const std::string &settingsPath,
                     const std::function<void()> &beforeSwap)
{
    archive::Archive a;
    archive::open(zipPath, a);

    const std::string dir = folderText(folder);
    bool madeFolder = false;
    if (!fs::is_directory(platform::pathOf(dir))) {
        std::error_code ec;
        if (!fs::create_directories(platform::pathOf(dir), ec))
            throw BackupError("Не удается создать папку " + dir + ": " + systemErrorText(ec.value()));
        madeFolder = true;
    }
    struct FolderUndo
    {
        std::string dir;
        bool made;
        bool keep = false;
        ~FolderUndo()
        {
            if (made && !keep)
                platform::removeFolder(dir);
        }
    } undoFolder{dir, madeFolder};
    if (!platform::folderWritable(dir))
        throw BackupError("Нет права записи в папку " + dir + kUnchanged);

    // What stands in a table's place must be a table file (or nothing).
    const std::vector<TableFile> tables = tableFiles(folder);
    for (const TableFile &t : tables) {
        const platform::FileKind kind = platform::kindOfName(t.path);
        if (kind != platform::FileKind::None && kind != platform::FileKind::Regular)
            throw BackupError("На месте таблицы " + t.path + " не файл, а " +
                              (kind == platform::FileKind::Folder ? "папка"
                               : kind == platform::FileKind::Link ? "символическая ссылка" : "особый файл") +
                              kUnchanged);
    }
    const bool withSettings = !settingsPath.empty() && a.settings >= 0;
    const std::string settingsTarget = withSettings && a.ownSettings ? folderSettingsPath(dir) : settingsPath;
    if (withSettings) {
        const platform::FileKind kind = platform::kindOfName(settingsTarget);
        if (kind != platform::FileKind::None && kind != platform::FileKind::Regular)
            throw BackupError("На месте файла настроек " + settingsTarget + " не файл" + kUnchanged);
        if (!platform::folderWritable(parentOf(settingsTarget)))
            throw BackupError("Нет права записи в папку файла настроек " + settingsTarget + kUnchanged);
    }
    if (unsigned long long space = 0; platform::freeSpace(dir, space)) {
        const uint64_t free = space;
        const uint64_t need = a.totalSize + (1u << 20);
        if (need > free)
            throw BackupError("Недостаточно места на диске для восстановления в папку " + dir + ": нужно " +
                              std::to_string(need >> 20) + " МБ, свободно " + std::to_string(free >> 20) + " МБ" +
                              kUnchanged);
    }
    TableLocks locks;
    for (const TableFile &t : tables)
        if (t.exists)
            locks.hold(t.path, true, folder);

    // Everything is taken out and checked in a hidden folder beside the tables first.
    std::string stage;
    const int stageLock = FolderTransaction::createStage(dir, stage);
    if (stageLock < 0)
        throw BackupError("Не удается создать временную папку в " + dir + ": " + systemErrorText(errno) + kUnchanged);
    struct StageUndo
    {
        std::string path;
        int fd;
        bool keep = false;
        ~StageUndo()
        {
            std::error_code ec;
            if (!keep)
                fs::remove_all(platform::pathOf(path), ec);
            ::close(fd);
        }
    } undoStage{stage, stageLock};
    FolderTransaction::SwapPlan plan;
    plan.stage = stage;
    try {
        const auto &schemas = allSchemas();
        for (size_t t = 0; t < tables.size(); ++t) {
            const std::string staged = stage + "/" + tables[t].name;
            archive::extract(a, a.table[t], staged);
            DbfFile check;
            check.openReadOnly(staged, *schemas[t]);
            check.close();
            plan.tables.emplace_back(tables[t].name, tables[t].exists);
        }
        if (platform::makeFolder((stage + "/old").c_str(), 0755) != 0)
            throw BackupError("Не удается создать папку " + stage + "/old: " + systemErrorText(errno));
        if (withSettings) {
            archive::extract(a, a.settings, stage + "/Dorvesta.ini");
            mergeSettings(stage + "/Dorvesta.ini", settingsPath);
            syncFileAndFolder(stage + "/Dorvesta.ini");
            if (isRegularFile(settingsTarget))
                copyFile(settingsTarget, stage + "/old/Dorvesta.ini");
            plan.settingsTarget = settingsTarget;
        }
        syncFolderEntries(stage);
        syncFolderEntries(dir);
    } catch (const BackupError &e) {
        throw BackupError(std::string(e.what()) + kUnchanged);
    } catch (const DbError &e) {
        throw BackupError("Архив " + zipPath + ": " + e.what() + kUnchanged);
    }
    if (beforeSwap) {
        try {
            beforeSwap();
        } catch (const std::exception &e) {
            throw BackupError(std::string("Текущие таблицы не удалось сохранить, восстановление не начато:\n") + e.what());
        }
    }
    try {
        std::unique_ptr<FolderTransaction> swap =
            FolderTransaction::swapping(dir, "Восстановление из резервной копии", plan);
        undoStage.keep = true;   // the record names it: only the swap or the next open removes it
        undoFolder.keep = true;
        swap->runSwap();
    } catch (const DbError &e) {
        throw BackupError(e.what());
    }
}

} // namespace dv
