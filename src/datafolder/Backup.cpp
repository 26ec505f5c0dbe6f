#include "Backup.h"

#include "DataFolder.h"
#include "RegularFile.h"
#include "SystemError.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

namespace fs = std::filesystem;

const char kArchiveComment[] = "Dorvesta 2.0: data folder backup";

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
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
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

std::string zipErrorText(zip_error_t *e)
{
    if (zip_error_system_type(e) == ZIP_ET_SYS && zip_error_code_system(e) != 0)
        return systemErrorText(zip_error_code_system(e));
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_NOZIP: return "это не архив zip, или архив обрезан";
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC: return "архив повреждён или не полон";
    case ZIP_ER_NOENT: return "файл не найден";
    case ZIP_ER_MEMORY: return "недостаточно памяти";
    default: return std::string("ошибка архива: ") + zip_error_strerror(e);
    }
}

std::string zipOpenErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zipErrorText(&e);
    zip_error_fini(&e);
    return text;
}

/// Makes a write durable: the file's bytes and its entry in the folder.
void syncFileAndFolder(const std::string &path)
{
    if (const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool ok = ::fsync(fd) == 0;
        ::close(fd);
        if (!ok)
            throw BackupError("Не удается записать файл " + path + ": " + systemErrorText(errno));
    }
    const std::string dir = fs::path(path).parent_path().string();
    syncFolderEntries(dir.empty() ? "." : dir);
}

std::string timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &tm);
    return buf;
}

/// A backup's name as make() gives it: stamp, occasion, an optional sequence number.
struct BackupName
{
    std::string stamp;
    std::string occasion;
    int sequence = 0;
};

bool parseBackupName(const std::string &name, BackupName &out)
{
    // 2026-12-18_22-15-30_pack.zip or 2026-12-18_22-15-30_pack-2.zip
    static const char shape[] = "dddd-dd-dd_dd-dd-dd_";
    const size_t n = sizeof shape - 1;
    if (name.size() < n + 5 || name.compare(name.size() - 4, 4, ".zip") != 0)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = name[i];
        if (shape[i] == 'd' ? !(c >= '0' && c <= '9') : c != shape[i])
            return false;
    }
    std::string rest = name.substr(n, name.size() - n - 4);
    out.stamp = name.substr(0, n - 1);
    out.sequence = 0;
    if (const auto dash = rest.find('-'); dash != std::string::npos) {
        const std::string seq = rest.substr(dash + 1);
        if (seq.empty() || seq.size() > 6 || seq.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out.sequence = std::stoi(seq);
        rest.resize(dash);
    }
    out.occasion = rest;
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

/// The backups of a backup folder, oldest first; with automaticOnly, only those the program made
/// by itself (before a pack, a rebuild, a restore or an import), not the copies the user asked for.
std::vector<std::string> backupsOldestFirst(const std::string &dir, bool automaticOnly = false)
{
    std::vector<std::pair<BackupName, std::string>> found;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec)) {
        BackupName b;
        const std::string name = e.path().filename().string();
        if (e.is_regular_file(ec) && parseBackupName(name, b)
            && !(automaticOnly && b.occasion == occasionWord(Backup::Occasion::Copy)))
            found.emplace_back(b, e.path().string());
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first.stamp, a.first.sequence, a.second) < std::tie(b.first.stamp, b.first.sequence, b.second);
    });
    std::vector<std::string> out;
    for (auto &f : found)
        out.push_back(std::move(f.second));
    return out;
}

/// A copy the user made on purpose is never removed to make room for automatic ones.
void prune(const std::string &dir)
{
    std::vector<std::string> all = backupsOldestFirst(dir, true);
    for (size_t i = 0; i + Backup::kBackupsKept < all.size(); ++i)
        ::unlink(all[i].c_str());
}

/// Copies one archive entry into a new file; the checksum is checked as it is read.
void extractEntry(zip_t *za, zip_uint64_t index, const std::string &target, const std::string &zipPath)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, 0, &st) != 0)
        throw BackupError("Архив " + zipPath + ": " + zipErrorText(zip_get_error(za)));
    zip_file_t *zf = zip_fopen_index(za, index, 0);
    if (!zf)
        throw BackupError("Архив " + zipPath + ": " + zipErrorText(zip_get_error(za)));
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        zip_fclose(zf);
        throw BackupError("Не удается записать файл " + target + ": " + systemErrorText(err));
    }
    std::string problem;
    std::vector<char> buf(1 << 16);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) {
            problem = "Архив " + zipPath + ": " + zipErrorText(zip_file_get_error(zf));
            break;
        }
        if (n == 0)
            break;
        total += zip_uint64_t(n);
        for (zip_int64_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buf.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                problem = "Не удается записать файл " + target + ": " + systemErrorText(w < 0 ? errno : ENOSPC);
                break;
            }
            done += w;
        }
        if (!problem.empty())
            break;
    }
    zip_fclose(zf);
    if (problem.empty() && (st.valid & ZIP_STAT_SIZE) && total != st.size)
        problem = "Архив " + zipPath + ": архив повреждён или не полон";
    if (problem.empty() && ::fsync(fd) != 0)
        problem = "Не удается записать файл " + target + ": " + systemErrorText(errno);
    ::close(fd);
    if (!problem.empty()) {
        ::unlink(target.c_str());
        throw BackupError(problem);
    }
}

} // namespace

std::string Backup::backupFolder(const std::string &folder)
{
    return (fs::path(folderText(folder)) / "backup").string();
}

void Backup::write(const std::string &folder, const std::string &zipPath, bool tablesHeldByCaller)
{
    const std::vector<TableFile> tables = tableFiles(folder);
    for (const TableFile &t : tables)
        if (!t.exists)
            throw BackupError("В папке " + folderText(folder) + " нет таблицы " + t.name +
                              ": резервная копия не сделана");
    TableLocks locks;
    if (!tablesHeldByCaller)
        for (const TableFile &t : tables)
            locks.hold(t.path, false, folder);

    int code = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        throw BackupError("Не удается создать архив " + zipPath + ": " + zipOpenErrorText(code));
    const auto fail = [&](const std::string &what) {
        const std::string text = "Не удается создать архив " + zipPath + ": " + what;
        zip_discard(za);
        throw BackupError(text);
    };
    for (const TableFile &t : tables) {
        zip_source_t *src = zip_source_file(za, t.path.c_str(), 0, -1);
        if (!src)
            fail(zipErrorText(zip_get_error(za)));
        const zip_int64_t index = zip_file_add(za, t.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            fail(zipErrorText(zip_get_error(za)));
        }
        // The fastest deflate: tables of blank-padded fields shrink tenfold at any level, and a
        // backup runs before every pack and rebuild.
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    }
    zip_set_archive_comment(za, kArchiveComment, zip_uint16_t(std::strlen(kArchiveComment)));
    // libzip writes the archive under a temporary name beside it and renames it when complete.
    if (zip_close(za) != 0)
        fail(zipErrorText(zip_get_error(za)));
    syncFileAndFolder(zipPath);
}

std::string Backup::make(const std::string &folder, Occasion occasion, bool tablesHeldByCaller)
{
    const std::string dir = backupFolder(folder);
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        throw BackupError("Не удается создать папку " + dir + ": " + systemErrorText(errno));
    const std::string base = timeStamp() + "_" + occasionWord(occasion);
    std::string path = dir + "/" + base + ".zip";
    for (int n = 2; fs::exists(path) && n < 1000; ++n)
        path = dir + "/" + base + "-" + std::to_string(n) + ".zip";
    write(folder, path, tablesHeldByCaller);
    prune(dir);
    return path;
}

std::vector<std::string> Backup::list(const std::string &folder)
{
    std::vector<std::string> all = backupsOldestFirst(backupFolder(folder));
    std::reverse(all.begin(), all.end());
    return all;
}

namespace {

/// An archive opened for reading and found to be ours: the entry of each of the nine tables.
struct OpenedBackup
{
    zip_t *za = nullptr;
    std::vector<zip_int64_t> entry;
    ~OpenedBackup()
    {
        if (za)
            zip_discard(za);
    }
};

void openBackup(const std::string &zipPath, const std::vector<TableFile> &tables, OpenedBackup &b)
{
    int code = 0;
    zip_t *za = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za)
        throw BackupError("Архив " + zipPath + " не открывается: " + zipOpenErrorText(code) +
                          ". Таблицы не изменены");
    b.za = za;
    b.entry.assign(tables.size(), -1);
    std::vector<zip_int64_t> &entry = b.entry;

    // Ours: the nine tables, each once, and nothing else.
    const std::string notOurs = "Архив " + zipPath + " не является резервной копией папки данных";
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(za, zip_uint64_t(i), 0);
        const int which = name ? tableIndexByName(name) : -1;
        if (which < 0)
            throw BackupError(notOurs + " (в нём есть посторонний файл " + std::string(name ? name : "?") +
                              "). Таблицы не изменены");
        if (entry[size_t(which)] >= 0)
            throw BackupError(notOurs + " (таблица " + tables[size_t(which)].name + " в нём дважды). Таблицы не изменены");
        entry[size_t(which)] = i;
    }
    for (size_t t = 0; t < tables.size(); ++t)
        if (entry[t] < 0)
            throw BackupError(notOurs + " (в нём нет таблицы " + tables[t].name + "). Таблицы не изменены");
}

} // namespace

void Backup::verify(const std::string &zipPath)
{
    const std::vector<TableFile> tables = tableFiles("");
    OpenedBackup b;
    openBackup(zipPath, tables, b);
    std::vector<char> buf(1 << 16);
    for (size_t t = 0; t < tables.size(); ++t) {
        zip_file_t *zf = zip_fopen_index(b.za, zip_uint64_t(b.entry[t]), 0);
        if (!zf)
            throw BackupError("Архив " + zipPath + ": " + zipErrorText(zip_get_error(b.za)) + ". Таблицы не изменены");
        zip_int64_t n = 0;
        while ((n = zip_fread(zf, buf.data(), buf.size())) > 0) {
        }
        const std::string problem = n < 0 ? zipErrorText(zip_file_get_error(zf)) : std::string();
        zip_fclose(zf);
        if (!problem.empty())
            throw BackupError("Архив " + zipPath + ": " + problem + ". Таблицы не изменены");
    }
}

void Backup::restore(const std::string &zipPath, const std::string &folder)
{
    const std::vector<TableFile> tables = tableFiles(folder);
    OpenedBackup b;
    openBackup(zipPath, tables, b);
    zip_t *za = b.za;
    const std::vector<zip_int64_t> &entry = b.entry;

    const std::string dir = folderText(folder);
    bool madeFolder = false;
    if (!fs::is_directory(dir)) {
        std::error_code ec;
        if (!fs::create_directories(dir, ec))
            throw BackupError("Не удается создать папку " + dir + ": " + systemErrorText(ec.value()));
        madeFolder = true;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        throw BackupError("Нет права записи в папку " + dir + ". Таблицы не изменены");
    TableLocks locks;
    for (const TableFile &t : tables)
        if (t.exists)
            locks.hold(t.path, true, folder);

    // Every table is extracted and checked beside its place before any is replaced.
    std::vector<std::string> temps;
    try {
        for (size_t t = 0; t < tables.size(); ++t) {
            const std::string temp = dir + "/." + tables[t].name + ".restore-" + std::to_string(::getpid()) + ".tmp";
            ::unlink(temp.c_str());
            extractEntry(za, zip_uint64_t(entry[t]), temp, zipPath);
            temps.push_back(temp);
        }
    } catch (const BackupError &e) {
        for (const std::string &p : temps)
            ::unlink(p.c_str());
        if (madeFolder)
            ::rmdir(dir.c_str());
        throw BackupError(std::string(e.what()) + ". Таблицы не изменены");
    }
    for (size_t t = 0; t < tables.size(); ++t) {
        if (::rename(temps[t].c_str(), tables[t].path.c_str()) != 0) {
            const int err = errno;
            for (size_t r = t; r < temps.size(); ++r)
                ::unlink(temps[r].c_str());
            throw BackupError("Не удается заменить таблицу " + tables[t].path + ": " + systemErrorText(err));
        }
    }
    syncFileAndFolder(tables.front().path);
}

} // namespace dv
