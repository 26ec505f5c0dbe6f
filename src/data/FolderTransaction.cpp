#include "FolderTransaction.h"

#include "DbError.h"
#include "DbfFile.h"
#include "DbfLayout.h"
#include "IniFile.h"
#include "Schema.h"
#include "SystemError.h"
#include "Table.h"
#include "TempFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace fs = std::filesystem;

namespace {

constexpr const char *kRecordName = ".dorvesta-transaction";
constexpr const char *kMagic = "dorvesta-transaction 1";
constexpr const char *kStagePrefix = ".dorvesta-restore-";
constexpr size_t kMaxTail = 65536;   ///< bytes after the records a table may carry into a record

std::string folderText(const std::string &folder)
{
    return folder.empty() ? std::string(".") : folder;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    return folderText(folder) + "/" + name;
}

std::string nameOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string hex(const unsigned char *data, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out.empty() ? std::string("-") : out;
}

bool unhex(const std::string &s, std::vector<unsigned char> &out)
{
    out.clear();
    if (s == "-")
        return true;
    if (s.size() % 2)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        const int a = v(s[i]), b = v(s[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(static_cast<unsigned char>(a * 16 + b));
    }
    return true;
}

void syncDir(const std::string &folder)
{
    if (const int dfd = ::open(folderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

/// A step of a recovery that cannot be done: the message says which file and why.
struct StepFailed
{
    std::string text;
};
/// A table another program holds.
struct StepBusy
{
    std::string path;
};

/// A table file opened and locked for a recovery step.
class LockedTable
{
public:
    explicit LockedTable(const std::string &path)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            throw StepFailed{"не удается открыть таблицу " + path + ": " + systemErrorText(errno)};
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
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
        if (::fsync(m_fd) != 0)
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
        const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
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
    const bool ok = dbf::writeAll(fd, 0, bytes.data(), bytes.size()) && ::fsync(fd) == 0
                    && ::rename(tmp.c_str(), target.c_str()) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(tmp.c_str());
        throw StepFailed{"не удается записать файл " + target + ": " + systemErrorText(err)};
    }
    const std::string dir = target.find('/') == std::string::npos ? std::string(".") : fs::path(target).parent_path().string();
    syncDir(dir.empty() ? "/" : dir);
}

bool exists(const std::string &path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

struct FolderTransaction::Intent
{
    enum class Action { Append, Mark, Pack, Swap };
    std::string command;
    Action action = Action::Append;
    bool forward = false;
    struct TableState
    {
        std::string name;
        uint64_t size = 0;
        uint32_t count = 0;
        std::string head;   ///< hex of bytes 0..7
        std::string tail;   ///< hex of the bytes after the records
    };
    std::vector<TableState> tables;
    std::vector<std::pair<std::string, uint32_t>> marks;
    std::vector<std::pair<std::string, bool>> swapTables;
    std::string stage;          ///< name in the folder
    std::string settingsTarget;
    bool settingsExisted = false;
    std::string lastIdPath;
    long long lastOld = 0, lastNew = 0;

    static const char *actionWord(Action a)
    {
        switch (a) {
        case Action::Append: return "append";
        case Action::Mark: return "mark";
        case Action::Pack: return "pack";
        case Action::Swap: return "swap";
        }
        return "append";
    }

    std::string text() const
    {
        const auto n = [](auto v) { return std::to_string(v); };
        std::string o = std::string(kMagic) + "\n";
        o += std::string("action ") + actionWord(action) + "\n";
        o += std::string("direction ") + (forward ? "forward" : "back") + "\n";
        for (const TableState &t : tables)
            o += "table " + n(t.size) + " " + n(t.count) + " " + t.head + " " + t.tail + " " + t.name + "\n";
        for (const auto &[name, rec] : marks)
            o += "mark " + n(rec) + " " + name + "\n";
        if (!stage.empty())
            o += "stage " + stage + "\n";
        for (const auto &[name, existed] : swapTables)
            o += std::string("swap ") + (existed ? "1 " : "0 ") + name + "\n";
        if (!settingsTarget.empty())
            o += std::string("settings ") + (settingsExisted ? "1 " : "0 ") + settingsTarget + "\n";
        if (!lastIdPath.empty())
            o += "lastid " + n(lastOld) + " " + n(lastNew) + " " + lastIdPath + "\n";
        o += "command " + command + "\n";
        o += "end\n";
        return o;
    }

    /// False when the text is not a whole record.
    bool parse(const std::string &text)
    {
        size_t at = 0;
        const auto nextLine = [&](std::string &line) {
            if (at >= text.size())
                return false;
            const size_t end = text.find('\n', at);
            line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            return true;
        };
        std::string line;
        if (!nextLine(line) || line != kMagic)
            return false;
        bool ended = false;
        while (nextLine(line)) {
            // WORD [number ...] rest: the words split at single blanks, the rest kept whole.
            size_t pos = 0;
            bool ok = true;
            const auto word = [&]() {
                const size_t sp = line.find(' ', pos);
                std::string w = line.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                pos = sp == std::string::npos ? line.size() : sp + 1;
                return w;
            };
            const auto number = [&]() -> long long {
                const std::string w = word();
                const bool neg = !w.empty() && w[0] == '-';
                if (w.size() == size_t(neg) || w.find_first_not_of("0123456789", neg ? 1 : 0) != std::string::npos) {
                    ok = false;
                    return 0;
                }
                long long v = 0;
                for (size_t i = neg ? 1 : 0; i < w.size(); ++i)
                    v = v * 10 + (w[i] - '0');
                return neg ? -v : v;
            };
            const auto rest = [&]() { return pos < line.size() ? line.substr(pos) : std::string(); };
            const std::string key = word();
            if (key == "action") {
                const std::string a = word();
                if (a == "append") action = Action::Append;
                else if (a == "mark") action = Action::Mark;
                else if (a == "pack") action = Action::Pack;
                else if (a == "swap") action = Action::Swap;
                else return false;
            } else if (key == "direction") {
                forward = word() == "forward";
            } else if (key == "table") {
                TableState t;
                t.size = uint64_t(number());
                t.count = uint32_t(number());
                t.head = word();
                t.tail = word();
                t.name = rest();
                if (t.name.empty())
                    return false;
                tables.push_back(t);
            } else if (key == "mark") {
                const uint32_t rec = uint32_t(number());
                marks.emplace_back(rest(), rec);
            } else if (key == "stage") {
                stage = rest();
            } else if (key == "swap") {
                const bool e = number() != 0;
                swapTables.emplace_back(rest(), e);
            } else if (key == "settings") {
                settingsExisted = number() != 0;
                settingsTarget = rest();
            } else if (key == "lastid") {
                lastOld = number();
                lastNew = number();
                lastIdPath = rest();
            } else if (key == "command") {
                command = rest();
            } else if (key == "end") {
                ended = true;
            }
            if (!ok)
                return false;
        }
        return ended;
    }
};

int FolderTransaction::createStage(const std::string &folder, std::string &path)
{
    std::string pattern = joinPath(folder, std::string(kStagePrefix) + std::to_string(::getpid()) + "-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        return -1;
    const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        ::rmdir(pattern.c_str());
        errno = err;
        return -1;
    }
    path = pattern;
    return fd;
}

std::string transactionRecordPath(const std::string &folder)
{
    return joinPath(folder, kRecordName);
}

FolderTransaction::FolderTransaction(std::string folder, std::unique_ptr<Intent> intent)
    : m_folder(std::move(folder)), m_intent(std::move(intent))
{
}

FolderTransaction::~FolderTransaction()
{
    release();
}

void FolderTransaction::write()
{
    const std::string path = transactionRecordPath(m_folder);
    std::string tmp;
    const int fd = createTempFile(path, 0644, tmp);
    const auto refuse = [&](int err) {
        throw DbError("Не удается записать файл " + path + ": " + systemErrorText(err)
                      + ". Команда не начата, таблицы не изменены");
    };
    if (fd < 0)
        refuse(errno);
    const std::string text = m_intent->text();
    if (!dbf::writeAll(fd, 0, text.data(), text.size()) || ::fsync(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        refuse(err);
    }
    syncDir(m_folder);
    // The new record is locked through fd (the temporary's lock): the old one goes.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

std::unique_ptr<FolderTransaction::Intent> newIntent(const std::string &command, FolderTransaction::Intent::Action a,
                                                     bool forward)
{
    auto i = std::make_unique<FolderTransaction::Intent>();
    i->command = command;
    i->action = a;
    i->forward = forward;
    return i;
}

/// Refuses to begin while an earlier record waits for its recovery.
void requireNoRecord(const std::string &folder)
{
    if (exists(transactionRecordPath(folder)))
        throw DbError("В папке данных " + folderText(folder)
                      + " осталась незавершённая команда; откройте папку заново, чтобы её довести или отменить");
}

} // namespace

std::unique_ptr<FolderTransaction> FolderTransaction::appending(const std::string &folder, const std::string &command,
                                                                const std::vector<std::string> &tables)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Append, false);
    for (const std::string &path : tables) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw DbError("Не удается открыть таблицу " + path + ": " + systemErrorText(errno));
        struct stat st{};
        unsigned char h[12];
        const bool ok = ::fstat(fd, &st) == 0 && dbf::readAll(fd, 0, h, sizeof h);
        Intent::TableState t;
        t.name = nameOf(path);
        t.size = uint64_t(st.st_size);
        t.count = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
        t.head = hex(h, 8);
        const uint64_t dataEnd = uint64_t(h[8] | h[9] << 8) + uint64_t(t.count) * uint64_t(h[10] | h[11] << 8);
        std::vector<unsigned char> tail;
        bool tailOk = ok && dataEnd <= t.size && t.size - dataEnd <= kMaxTail;
        if (tailOk) {
            tail.resize(size_t(t.size - dataEnd));
            tailOk = tail.empty() || dbf::readAll(fd, dataEnd, tail.data(), tail.size());
        }
        ::close(fd);
        if (!tailOk)
            throw DbError("Таблица " + path + " повреждена (её размер не совпадает с числом записей). Перестройте индексы");
        t.tail = hex(tail.data(), tail.size());
        intent->tables.push_back(std::move(t));
    }
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

std::unique_ptr<FolderTransaction> FolderTransaction::marking(const std::string &folder, const std::string &command,
                                                              const std::vector<std::pair<std::string, uint32_t>> &records)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Mark, true);
    for (const auto &[path, rec] : records)
        intent->marks.emplace_back(nameOf(path), rec);
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

std::unique_ptr<FolderTransaction> FolderTransaction::packing(const std::string &folder, const std::string &command,
                                                              const std::vector<std::string> &tables)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Pack, true);
    for (const std::string &path : tables) {
        Intent::TableState t;
        t.name = nameOf(path);
        t.head = t.tail = "-";
        intent->tables.push_back(std::move(t));
    }
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

std::unique_ptr<FolderTransaction> FolderTransaction::swapping(const std::string &folder, const std::string &command,
                                                               const SwapPlan &plan)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Swap, true);
    intent->stage = nameOf(plan.stage);
    intent->swapTables = plan.tables;
    intent->settingsTarget = plan.settingsTarget;
    intent->settingsExisted = !plan.settingsTarget.empty() && exists(plan.settingsTarget);
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

void FolderTransaction::noteLastId(const std::string &settingsPath, long long oldValue, long long newValue)
{
    m_intent->lastIdPath = settingsPath;
    m_intent->lastOld = oldValue;
    m_intent->lastNew = newValue;
    write();
}

void FolderTransaction::commit()
{
    if (m_fd < 0)
        return;
    const std::string path = transactionRecordPath(m_folder);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        const int err = errno;
        throw DbError("Не удается удалить файл " + path + ": " + systemErrorText(err));
    }
    syncDir(m_folder);
    ::close(m_fd);
    m_fd = -1;
}

void FolderTransaction::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

namespace {

using Intent = FolderTransaction::Intent;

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

std::string stagePath(const std::string &folder, const Intent &intent)
{
    return joinPath(folder, intent.stage);
}

void renameOrFail(const std::string &from, const std::string &to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throw StepFailed{"не удается заменить " + to + ": " + systemErrorText(errno)};
}

/// Forward: every table of the stage into its place, the old one aside first; then the settings.
/// Each step looks at what is there, so a cut-short run is finished by the next.
void swapForward(const std::string &folder, const Intent &intent)
{
    const std::string stage = stagePath(folder, intent);
    const std::string old = stage + "/old";
    if (::mkdir(old.c_str(), 0755) != 0 && errno != EEXIST)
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
            ::unlink(target.c_str());
        }
    }
    syncDir(folder);
    if (!intent.settingsTarget.empty()) {
        const std::string previous = old + "/Dorvesta.ini";
        if (exists(previous))
            copyOver(previous, intent.settingsTarget);
        else if (!intent.settingsExisted)
            ::unlink(intent.settingsTarget.c_str());
    }
}

void removeStage(const std::string &folder, const Intent &intent)
{
    if (intent.stage.empty() || intent.stage.find('/') != std::string::npos || intent.stage == "." || intent.stage == "..")
        return;
    std::error_code ec;
    fs::remove_all(stagePath(folder, intent), ec);
}

void removeRecord(const std::string &folder)
{
    ::unlink(transactionRecordPath(folder).c_str());
    syncDir(folder);
}

/// Staging folders of restores that ended before their swap was recorded: nobody holds their
/// lock and no record names them.
void removeStaleStages(const std::string &folder, const std::string &keep)
{
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(folderText(folder), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kStagePrefix, 0) != 0 || name == keep || !e.is_directory(ec) || e.is_symlink(ec))
            continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free)
            fs::remove_all(e.path(), ec);
    }
}

std::string guillemets(const std::string &command)
{
    return "«" + command + "»";
}

} // namespace

void FolderTransaction::runSwap()
{
    try {
        swapForward(m_folder, *m_intent);
    } catch (const StepFailed &forward) {
        std::string text = "Таблицы не заменены: " + forward.text;
        try {
            m_intent->forward = false;
            write();
            swapBack(m_folder, *m_intent);
            text += ". Прежние таблицы на месте";
        } catch (const StepFailed &back) {
            text += "; прежние таблицы вернуть не удалось (" + back.text
                    + "), это будет сделано при следующем открытии папки";
            release();
            throw DbError(text);
        } catch (const DbError &e) {
            text += "; " + std::string(e.what());
            release();
            throw DbError(text);
        }
        removeStage(m_folder, *m_intent);
        commit();
        throw DbError(text);
    }
    commit();
    removeStage(m_folder, *m_intent);
}

FolderRecovery recoverFolder(const std::string &folder)
{
    FolderRecovery out;
    const std::string path = transactionRecordPath(folder);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        removeStaleStages(folder, std::string());
        removeStaleTemps(folder);
        return out;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Busy;
        out.message = "Папка данных " + folderText(folder) + " занята: другая программа выполняет в ней команду";
        return out;
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0 && text.size() < (1u << 20))
        text.append(buf, size_t(n));
    Intent intent;
    const std::string where = "Папка данных " + folderText(folder) + ": ";
    if (!intent.parse(text)) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Failed;
        out.message = where + "файл " + path + " о прерванной команде повреждён; удалите его и перестройте индексы";
        return out;
    }
    const std::string cut = where + "команда " + guillemets(intent.command) + " была прервана";
    try {
        switch (intent.action) {
        case Intent::Action::Append:
            takeBackAppends(folder, intent);
            out.outcome = FolderRecovery::Outcome::RolledBack;
            out.message = cut + ". Таблицы возвращены к состоянию до неё";
            break;
        case Intent::Action::Mark:
            finishMarks(folder, intent);
            out.outcome = FolderRecovery::Outcome::RolledForward;
            out.message = cut + ". Она доведена до конца";
            break;
        case Intent::Action::Pack:
            finishPacks(folder, intent);
            out.outcome = FolderRecovery::Outcome::RolledForward;
            out.message = cut + ". Упаковка таблиц доведена до конца";
            break;
        case Intent::Action::Swap:
            if (intent.forward) {
                try {
                    swapForward(folder, intent);
                    out.outcome = FolderRecovery::Outcome::RolledForward;
                    out.message = cut + ". Она доведена до конца: таблицы заменены";
                    break;
                } catch (const StepFailed &) {
                    intent.forward = false;   // the previous tables come back instead
                }
            }
            swapBack(folder, intent);
            out.outcome = FolderRecovery::Outcome::RolledBack;
            out.message = cut + ". Прежние таблицы возвращены";
            break;
        }
    } catch (const StepBusy &b) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Busy;
        out.message = where + "таблица " + b.path + " занята другой программой; прерванная команда "
                      + guillemets(intent.command) + " не доведена";
        return out;
    } catch (const StepFailed &f) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Failed;
        out.message = cut + ", и её не удалось отменить или довести: " + f.text;
        return out;
    }
    removeRecord(folder);
    ::close(fd);
    if (intent.action == Intent::Action::Swap)
        removeStage(folder, intent);
    removeStaleStages(folder, std::string());
    removeStaleTemps(folder);
    return out;
}

FolderRecovery recoverWithTablesClosed(FolderTransaction &transaction, const std::vector<Table *> &tables)
{
    transaction.release();
    for (Table *t : tables) {
        try {
            t->close();
        } catch (...) {
            // a write that fails again here is taken back with the rest
        }
    }
    const FolderRecovery r = recoverFolder(transaction.folder());
    for (Table *t : tables)
        if (!t->isOpen())
            t->open();
    return r;
}

} // namespace dv
