#include "data/FolderSteps.h"

#include "platform/PathText.h"

#include "platform/Files.h"

#include "data/DbError.h"
#include "data/DbfFile.h"
#include "data/DbfLayout.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "data/SystemError.h"
#include "data/TempFiles.h"

#include <cerrno>
#include <filesystem>
#include <strings.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::foldersteps {

namespace fs = std::filesystem;
using namespace folderfiles;

namespace {

class LockedTable
{
public:
    explicit LockedTable(const std::string &path)
    {
        m_fd = platform::openFile(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            throw StepFailed{"не удается открыть таблицу " + path + ": " + systemErrorText(errno)};
        if (!platform::tryLockFile(m_fd, platform::LockKind::Exclusive)) {
            const int err = errno;
            ::close(m_fd);
            if (err == EWOULDBLOCK)
                throw StepBusy{path};
            throw StepFailed{"не удается заблокировать таблицу " + path + ": " + systemErrorText(err)};
        }
        m_path = path;
    }
    ~LockedTable() { ::close(m_fd); }
    int fd() const { return m_fd; }
    void write(uint64_t at, const void *data, size_t n)
    {
        if (n && !dbf::writeAll(m_fd, at, data, n))
            throw StepFailed{"не удается записать в таблицу " + m_path + ": " + systemErrorText(errno)};
    }
    void sync()
    {
        if (platform::syncFile(m_fd) != 0)
            throw StepFailed{"не удается сохранить таблицу " + m_path + ": " + systemErrorText(errno)};
    }
    /// Header length and record length from the file's header.
    void lengths(int &headerLen, int &recLen, uint32_t &count)
    {
        unsigned char h[12];
        if (!dbf::readAll(m_fd, 0, h, sizeof h))
            throw StepFailed{"не удается прочитать таблицу " + m_path + ": " + systemErrorText(errno)};
        count = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
        headerLen = h[8] | h[9] << 8;
        recLen = h[10] | h[11] << 8;
        if (headerLen < 33 || recLen < 2)
            throw StepFailed{"таблица " + m_path + " повреждена: неверный заголовок"};
    }

private:
    int m_fd = -1;
    std::string m_path;
};

const TableSchema *schemaByName(const std::string &name)
{
    for (const TableSchema *s : allSchemas())
        if (::strcasecmp(s->fileName.c_str(), name.c_str()) == 0)
            return s;
    return nullptr;
}

/// Copies a file over target through a locked temporary beside it (fsync, rename, folder sync).
void copyOver(const std::string &from, const std::string &target)
{
    std::string bytes;
    {
        const int in = platform::openFile(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            throw StepFailed{"не удается прочитать файл " + from + ": " + systemErrorText(errno)};
        char buf[65536];
        ssize_t n;
        while ((n = ::read(in, buf, sizeof buf)) > 0)
            bytes.append(buf, size_t(n));
        const int err = errno;
        ::close(in);
        if (n < 0)
            throw StepFailed{"не удается прочитать файл " + from + ": " + systemErrorText(err)};
    }
    std::string tmp;
    const int fd = createTempFile(target, 0644, tmp);
    if (fd < 0)
        throw StepFailed{"не удается записать файл " + target + ": " + systemErrorText(errno)};
    const bool ok = dbf::writeAll(fd, 0, bytes.data(), bytes.size()) && platform::syncFile(fd) == 0
                    && platform::replaceFile(tmp.c_str(), target.c_str()) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        platform::removeFile(tmp);
        throw StepFailed{"не удается записать файл " + target + ": " + systemErrorText(err)};
    }
    const std::string dir = platform::lastSeparator(target) == std::string::npos ? std::string(".") : platform::pathText(platform::pathOf(target).parent_path());
    syncDir(dir.empty() ? "/" : dir);
}

std::string stagePath(const std::string &folder, const Intent &intent)
{
    return joinPath(folder, intent.stage);
}

void renameOrFail(const std::string &from, const std::string &to)
{
    if (platform::replaceFile(from.c_str(), to.c_str()) != 0)
        throw StepFailed{"не удается заменить " + to + ": " + systemErrorText(errno)};
}

} // namespace

void takeBackAppends(const std::string &folder, const Intent &intent)
{
    for (const Intent::TableState &t : intent.tables) {
        const std::string path = joinPath(folder, t.name);
        LockedTable f(path);
        std::vector<unsigned char> head, tail;
        if (!unhex(t.head, head) || head.size() != 8 || !unhex(t.tail, tail))
            throw StepFailed{"запись о команде повреждена"};
        int headerLen = 0, recLen = 0;
        uint32_t count = 0;
        f.lengths(headerLen, recLen, count);
        const uint64_t dataEnd = uint64_t(headerLen) + uint64_t(t.count) * uint64_t(recLen);
        struct stat st{};
        if (::fstat(f.fd(), &st) != 0 || uint64_t(st.st_size) < dataEnd)
            throw StepFailed{"таблица " + path + " короче, чем была до команды"};
        // The end mark and what followed the records, the size, then the count: each step can
        // be done again by the next recovery when this one is cut short.
        f.write(dataEnd, tail.data(), tail.size());
        if (::ftruncate(f.fd(), off_t(t.size)) != 0)
            throw StepFailed{"не удается укоротить таблицу " + path + ": " + systemErrorText(errno)};
        f.write(0, head.data(), head.size());
        f.sync();
    }
    if (!intent.lastIdPath.empty()) {
        try {
            IniFile ini(intent.lastIdPath);
            const IniFile::CounterLock counter(ini);
            if (ini.readInteger("System", "LastID", 1) == intent.lastNew)
                ini.writeString("System", "LastID", std::to_string(intent.lastOld));
        } catch (const std::exception &e) {
            throw StepFailed{e.what()};
        }
    }
}

void finishMarks(const std::string &folder, const Intent &intent)
{
    for (const auto &[name, rec] : intent.marks) {
        LockedTable f(joinPath(folder, name));
        int headerLen = 0, recLen = 0;
        uint32_t count = 0;
        f.lengths(headerLen, recLen, count);
        if (rec < count) {
            const char flag = '*';
            f.write(uint64_t(headerLen) + uint64_t(rec) * uint64_t(recLen), &flag, 1);
        }
    }
    for (const auto &[name, rec] : intent.marks) {
        LockedTable f(joinPath(folder, name));
        f.sync();
    }
}

void finishPacks(const std::string &folder, const Intent &intent)
{
    for (const Intent::TableState &t : intent.tables) {
        const TableSchema *schema = schemaByName(t.name);
        if (!schema)
            continue;
        DbfFile f;
        try {
            f.open(joinPath(folder, t.name), *schema);
            f.pack();
            f.close();
        } catch (const TableBusyError &) {
            throw StepBusy{joinPath(folder, t.name)};
        } catch (const std::exception &e) {
            throw StepFailed{e.what()};
        }
    }
}

/// Forward: every table of the stage into its place, the old one aside first; then the settings.
/// Each step looks at what is there, so a cut-short run is finished by the next.
void swapForward(const std::string &folder, const Intent &intent)
{
    const std::string stage = stagePath(folder, intent);
    const std::string old = stage + "/old";
    if (platform::makeFolder(old.c_str(), 0755) != 0 && errno != EEXIST)
        throw StepFailed{"не удается создать папку " + old + ": " + systemErrorText(errno)};
    for (const auto &[name, existed] : intent.swapTables) {
        const std::string fresh = stage + "/" + name, target = joinPath(folder, name), aside = old + "/" + name;
        if (!exists(fresh))
            continue;   // in place already
        if (existed && !exists(aside))
            renameOrFail(target, aside);
        renameOrFail(fresh, target);
    }
    syncDir(old);
    syncDir(folder);
    const std::string settings = stage + "/Dorvesta.ini";
    if (!intent.settingsTarget.empty() && exists(settings))
        copyOver(settings, intent.settingsTarget);
}

/// Back: every table set aside returns, every one brought in where none was goes; the settings
/// get their previous bytes.
void swapBack(const std::string &folder, const Intent &intent)
{
    const std::string stage = stagePath(folder, intent);
    const std::string old = stage + "/old";
    for (const auto &[name, existed] : intent.swapTables) {
        const std::string fresh = stage + "/" + name, target = joinPath(folder, name), aside = old + "/" + name;
        if (existed) {
            if (exists(aside))
                renameOrFail(aside, target);
        } else if (!exists(fresh)) {
            platform::removeFile(target);
        }
    }
    syncDir(folder);
    if (!intent.settingsTarget.empty()) {
        const std::string previous = old + "/Dorvesta.ini";
        if (exists(previous))
            copyOver(previous, intent.settingsTarget);
        else if (!intent.settingsExisted)
            platform::removeFile(intent.settingsTarget);
    }
}

void removeStage(const std::string &folder, const Intent &intent)
{
    if (intent.stage.empty() || platform::lastSeparator(intent.stage) != std::string::npos || intent.stage == "." || intent.stage == "..")
        return;
    std::error_code ec;
    fs::remove_all(platform::pathOf(stagePath(folder, intent)), ec);
}

/// Staging folders of restores that ended before their swap was recorded: nobody holds their
/// lock and no record names them.
void removeStaleStages(const std::string &folder)
{
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(platform::pathOf(folderText(folder)), ec)) {
        const std::string name = platform::pathText(e.path().filename());
        if (name.rfind(kStagePrefix, 0) != 0 || !e.is_directory(ec) || e.is_symlink(ec))
            continue;
        const int fd = platform::openFile(platform::pathText(e.path()), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = platform::tryLockFile(fd, platform::LockKind::Exclusive);
        ::close(fd);
        if (free)
            fs::remove_all(e.path(), ec);
    }
}

} // namespace dv::foldersteps
