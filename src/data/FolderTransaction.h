// One command that changes several tables of a data folder, made all or nothing across a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dv {

/// What recoverFolder() found and did.
struct FolderRecovery
{
    enum class Outcome {
        Nothing,         ///< no command was left unfinished
        RolledBack,      ///< the folder is as it was before the command
        RolledForward,   ///< the command was finished
        Busy,            ///< another program is running a command on the folder now
        Failed,          ///< the record is there but could not be carried out (message says why)
    };
    Outcome outcome = Outcome::Nothing;
    std::string message;   ///< for the user (Russian, UTF-8); empty for Nothing
};

/// The intent record of a command that changes more than one table (import, adding or deleting a
/// certificate with its lines, pack, restore), kept in the folder as ".dorvesta-transaction"
/// while the command runs. It is written and synced before the command's first change and removed
/// (commit) after its last sync; the command holds an exclusive lock on it all the while.
/// Whoever opens the folder next and finds it unlocked carries it out with recoverFolder():
/// appends are taken back (each table cut to its size before, its header and end mark as they
/// were, LastID lowered again), marks of deletion and packs are finished, a swap of the tables
/// is finished or undone as the record says.
///
/// The object that began a record and is destroyed without commit() leaves it for recoverFolder():
/// a command that fails releases the record, closes its tables and calls recoverFolder() itself.
class FolderTransaction
{
public:
    ~FolderTransaction();
    FolderTransaction(const FolderTransaction &) = delete;
    FolderTransaction &operator=(const FolderTransaction &) = delete;

    /// Before rows are appended to these tables (paths of the folder's table files, as written
    /// now: no write may be pending). command: what the user calls it, for the recovery's message.
    /// Throws DbError (nothing is changed) when the record cannot be written.
    static std::unique_ptr<FolderTransaction> appending(const std::string &folder, const std::string &command,
                                                        const std::vector<std::string> &tables);
    /// Before these records (table path, record number) are marked deleted.
    static std::unique_ptr<FolderTransaction> marking(const std::string &folder, const std::string &command,
                                                      const std::vector<std::pair<std::string, uint32_t>> &records);
    /// Before these tables are packed one after the other.
    static std::unique_ptr<FolderTransaction> packing(const std::string &folder, const std::string &command,
                                                      const std::vector<std::string> &tables);

    /// A swap of the folder's tables for the complete, synced ones in stage (a hidden folder
    /// beside them): names are the file names in the folder. existed: the folder held that table
    /// before. settingsTarget (may be empty): the settings file replaced by stage's
    /// "Dorvesta.ini", its previous bytes kept in stage/old.
    struct SwapPlan
    {
        std::string stage;                                 ///< path of the staging folder
        std::vector<std::pair<std::string, bool>> tables;  ///< name in the folder, existed before
        std::string settingsTarget;
    };
    /// Makes a new staging folder in folder and locks it: the descriptor holding the lock (keep it
    /// open until the swap is over), or -1 with errno set. One that a run left before its swap
    /// was recorded is removed by the next recoverFolder().
    static int createStage(const std::string &folder, std::string &path);
    static std::unique_ptr<FolderTransaction> swapping(const std::string &folder, const std::string &command,
                                                       const SwapPlan &plan);
    /// Carries the swap out: each old table aside into stage/old, the new one into its place, the
    /// settings last. When a step fails, the record is turned back and the previous tables and
    /// settings are put back before the DbError is thrown. The record is removed either way.
    void runSwap();

    /// Records that the settings file's LastID (section "System") goes from oldValue to
    /// newValue; a rollback lowers it again when it still holds newValue. Call before writing it.
    void noteLastId(const std::string &settingsPath, long long oldValue, long long newValue);

    /// The command's last sync is done: the record is removed and the folder synced.
    void commit();
    /// Lets go of the record's lock and leaves it in place for recoverFolder().
    void release();

    const std::string &folder() const { return m_folder; }

    struct Intent;

private:
    FolderTransaction(std::string folder, std::unique_ptr<Intent> intent);
    void write();
    std::string m_folder;
    std::unique_ptr<Intent> m_intent;
    int m_fd = -1;
};

/// Carries out a command left unfinished in folder (empty: the working directory), if any, and
/// says what was done. Needs the folder's tables closed here; tables another program holds make
/// it Busy. Never throws.
FolderRecovery recoverFolder(const std::string &folder);

class Table;
/// For a command whose write failed in a running program: lets go of the record, closes the
/// tables (those the command changed, open here), carries the record out with recoverFolder()
/// and opens the tables again, each on the row it stood on when that row is still there. DbError
/// when they do not open again.
FolderRecovery recoverWithTablesClosed(FolderTransaction &transaction, const std::vector<Table *> &tables);

/// The path of the intent record in folder.
std::string transactionRecordPath(const std::string &folder);

} // namespace dv
