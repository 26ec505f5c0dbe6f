/*
 * Keeps a record on disk for each command that changes several tables, so a run cut short can be
 * undone or finished later. The factories gather what the recovery will need and call write()
 * before the caller touches a table; commit() deletes the record once the work is done. From
 * write() on, m_fd holds the record's exclusive lock, and that lock tells recoverFolder() a
 * running command from an interrupted one. recoverFolder() reads the record back and passes it to
 * the step functions, which decide nothing about direction themselves. A failed command must
 * release the lock before it asks for recovery.
 */
#include "data/FolderTransaction.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "data/DbError.h"
#include "data/DbfLayout.h"
#include "data/FolderIntent.h"
#include "data/FolderSteps.h"
#include "data/SystemError.h"
#include "data/Table.h"
#include "data/TempFiles.h"

#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace fs = std::filesystem;
using namespace folderfiles;
using namespace foldersteps;

namespace {

constexpr size_t kMaxTail = 65536;   ///< bytes after the records a table may carry into a record

// The folder is synced so that the deletion itself survives a crash; otherwise the record could
// reappear and be carried out again over later changes.
void removeRecord(const std::string &folder)
{
    platform::removeFile(transactionRecordPath(folder));
    syncDir(folder);
}

/// What killed runs left in the folder and its backup folder: staging folders, temporaries.
void removeLeftovers(const std::string &folder)
{
    removeStaleStages(folder);
    removeStaleTemps(folder);
    removeStaleTemps(joinPath(folder, "backup"));
}

std::string guillemets(const std::string &command)
{
    return "«" + command + "»";
}

} // namespace

// The process id in the name keeps the stages of two running programs apart, and the shared prefix
// marks the folder as a stage.
int FolderTransaction::createStage(const std::string &folder, std::string &path)
{
    return createLockedFolder(joinPath(folder, std::string(kStagePrefix) + std::to_string(::getpid()) + "-XXXXXX"),
                              path);
}

std::string transactionRecordPath(const std::string &folder)
{
    return joinPath(folder, kRecordName);
}

FolderTransaction::FolderTransaction(std::string folder, std::unique_ptr<Intent> intent)
    : m_folder(std::move(folder)), m_intent(std::move(intent))
{
}

// Defined here, where Intent is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it. Only the lock is dropped; the record stays on disk.
FolderTransaction::~FolderTransaction()
{
    release();
}

// Writes the whole record to a temporary file, syncs it and puts it in the old one's place, so a
// crash leaves either the previous record or the new one, not half of one. Called again whenever
// m_intent changes during the command.
void FolderTransaction::write()
{
    const std::string path = transactionRecordPath(m_folder);
    std::string tmp;
    int fd = createTempFile(path, 0644, tmp);
    const auto refuse = [&](int err) {
        throw DbError("Не удается записать файл " + path + ": " + systemErrorText(err)
                      + ". Команда не начата, таблицы не изменены");
    };
    if (fd < 0)
        refuse(errno);
    const std::string text = m_intent->text();
    if (!dbf::writeAll(fd, 0, text.data(), text.size()) || platform::syncFile(fd) != 0
        || platform::replaceHeldFile(tmp, fd, path, m_fd, O_RDWR | O_NOFOLLOW | O_CLOEXEC, platform::LockKind::Exclusive) != 0) {
        // Saved first, since close() and the removal may overwrite errno before the message is
        // built.
        const int err = errno;
        ::close(fd);
        platform::removeFile(tmp);
        refuse(err);
    }
    // The new record is in place and locked through m_fd (the temporary's lock).
    const int notHeld = m_fd < 0 ? errno : 0;
    syncDir(m_folder);
    if (m_fd < 0)
        throw DbError("Не удается снова открыть файл " + path + ": " + systemErrorText(notHeld)
                      + ". Команда будет доведена или отменена при следующем открытии папки");
}

namespace {

// forward is the direction the recovery takes: false for appends, which are undone, true for
// marks, packs and swaps, which are finished.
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

// Notes each table's state as it is before the command, so the appended rows can be cut off again.
// A table that fails the size check stops the command before any record is written.
std::unique_ptr<FolderTransaction> FolderTransaction::appending(const std::string &folder, const std::string &command,
                                                                const std::vector<std::string> &tables)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Append, false);
    for (const std::string &path : tables) {
        const int fd = platform::openFile(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw DbError("Не удается открыть таблицу " + path + ": " + systemErrorText(errno));
        struct stat st{};
        unsigned char h[12];
        const bool ok = ::fstat(fd, &st) == 0 && dbf::readAll(fd, 0, h, sizeof h);
        Intent::TableState t;
        t.name = platform::nameOfPath(path);
        t.size = uint64_t(st.st_size);
        // Little-endian whatever the machine: bytes 03 01 00 00 give 3 + 256 = 259 records.
        t.count = uint32_t(h[4]) | uint32_t(h[5]) << 8 | uint32_t(h[6]) << 16 | uint32_t(h[7]) << 24;
        // The first eight bytes are enough to restore the count, which sits in bytes 4 to 7.
        t.head = hex(h, 8);
        // Header length plus count times record length, in 64 bits so the product can't overflow.
        // With a header of 97, 3 records of 20 bytes end at 157; a file of 158 bytes then has a
        // tail of one byte.
        const uint64_t dataEnd = uint64_t(h[8] | h[9] << 8) + uint64_t(t.count) * uint64_t(h[10] | h[11] << 8);
        std::vector<unsigned char> tail;
        // dataEnd <= t.size is tested before the subtraction, which is unsigned and would wrap for
        // a file shorter than its count claims.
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
    // The constructor is private, so make_unique can't reach it. If write() throws, tx is
    // destroyed and no transaction reaches the caller.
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
        intent->marks.emplace_back(platform::nameOfPath(path), rec);
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

std::unique_ptr<FolderTransaction> FolderTransaction::packing(const std::string &folder, const std::string &command,
                                                              const std::vector<std::string> &tables)
{
    requireNoRecord(folder);
    auto intent = newIntent(command, Intent::Action::Pack, true);
    // The tables aren't opened here: a pack is finished, not undone, so only their names are
    // gathered.
    for (const std::string &path : tables) {
        Intent::TableState t;
        t.name = platform::nameOfPath(path);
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
    intent->stage = platform::nameOfPath(plan.stage);
    intent->swapTables = plan.tables;
    intent->settingsTarget = plan.settingsTarget;
    // Tested now, before the swap puts a new file there; an empty target counts as not existing.
    intent->settingsExisted = !plan.settingsTarget.empty() && exists(plan.settingsTarget);
    std::unique_ptr<FolderTransaction> tx(new FolderTransaction(folder, std::move(intent)));
    tx->write();
    return tx;
}

void FolderTransaction::noteLastId(const std::string &settingsPath, long long oldValue, long long newValue)
{
    // The rest of m_intent is unchanged, so the rewritten record still holds the table states
    // taken at the start.
    m_intent->lastIdPath = settingsPath;
    m_intent->lastOld = oldValue;
    m_intent->lastNew = newValue;
    write();
}

void FolderTransaction::commit()
{
    // After release() the record belongs to recoverFolder(), so a late commit() must not delete
    // it.
    if (m_fd < 0)
        return;
    const std::string path = transactionRecordPath(m_folder);
    // A record that is already gone counts as removed. On any other error the lock is kept and the
    // caller gets the exception.
    if (platform::removeFile(path) != 0 && errno != ENOENT) {
        const int err = errno;
        throw DbError("Не удается удалить файл " + path + ": " + systemErrorText(err));
    }
    // Synced before the lock is dropped, so the next program to get in does not meet a record that
    // a crash could bring back.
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

void FolderTransaction::runSwap()
{
    try {
        swapForward(m_folder, *m_intent);
    } catch (const StepFailed &forward) {
        std::string text = "Таблицы не заменены: " + forward.text;
        try {
            // The new direction reaches the disk before any table moves back. Without this, a
            // crash halfway through swapBack() would leave a record telling the recovery to go
            // forward.
            m_intent->forward = false;
            write();
            swapBack(m_folder, *m_intent);
            text += ". Прежние таблицы на месте";
        } catch (const StepFailed &back) {
            text += "; прежние таблицы вернуть не удалось (" + back.text
                    + "), это будет сделано при следующем открытии папки";
            // The record must stay but be unlocked, or the next opening of the folder would see it
            // as a command still running.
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
    // The record goes before the stage: a crash between the two leaves only a stale stage, whereas
    // the other order would leave a record naming a stage that no longer exists.
    commit();
    removeStage(m_folder, *m_intent);
}

FolderRecovery recoverFolder(const std::string &folder)
{
    FolderRecovery out;
    const std::string path = transactionRecordPath(folder);
    // O_NOFOLLOW refuses a symbolic link under the record's name, and O_NONBLOCK keeps the open
    // from hanging on a pipe.
    const int fd = platform::openFile(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        removeLeftovers(folder);
        return out;
    }
    // A held lock means the command is still running, so its record must not be touched.
    if (!platform::tryLockFile(fd, platform::LockKind::Exclusive)) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Busy;
        out.message = "Папка данных " + folderText(folder) + " занята: другая программа выполняет в ней команду";
        return out;
    }
    std::string text;
    char buf[4096];
    ssize_t n;
    // Reading stops at about 1 MiB, so an oversized file can't fill memory.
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
            // A record already turned back skips the forward try. Only StepFailed changes the
            // direction here; StepBusy passes to the outer handler, so a table in use does not
            // undo a swap that could be finished later.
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
        // The record stays in place on this path and after a failed step, so the next call tries
        // again from the start.
        return out;
    } catch (const StepFailed &f) {
        ::close(fd);
        out.outcome = FolderRecovery::Outcome::Failed;
        out.message = cut + ", и её не удалось отменить или довести: " + f.text;
        return out;
    }
    // Reached only when the steps succeeded, and done while the lock is still held. The stage goes
    // afterwards, since the steps need it for as long as the record exists.
    removeRecord(folder);
    ::close(fd);
    if (intent.action == Intent::Action::Swap)
        removeStage(folder, intent);
    removeLeftovers(folder);
    return out;
}

FolderRecovery recoverWithTablesClosed(FolderTransaction &transaction, const std::vector<Table *> &tables)
{
    // Must come first: recoverFolder() locks the record through a descriptor of its own and would
    // report Busy while this one is held.
    transaction.release();
    // The rows stood on come back after the reopening: the record numbers of the rows from before
    // the command are what they were.
    std::vector<Bookmark> rows;
    // Taken before closing and kept in the order of tables, so rows[i] belongs to tables[i] below.
    for (Table *t : tables)
        rows.push_back(t->getBookmark());
    for (Table *t : tables) {
        try {
            t->close();
        } catch (...) {
            // a write that fails again here is taken back with the rest
        }
    }
    const FolderRecovery r = recoverFolder(transaction.folder());
    // Runs whatever the outcome in r, so the caller gets its tables open again even after Busy or
    // Failed, unless open() throws.
    for (Table *t : tables)
        if (!t->isOpen())
            t->open();
    for (size_t i = 0; i < tables.size(); ++i)
        if (rows[i].isValid())
            tables[i]->gotoBookmark(rows[i]);
    return r;
}

} // namespace dv
