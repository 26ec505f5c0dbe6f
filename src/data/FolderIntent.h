// The intent record of a folder transaction as it is kept on disk, and the file helpers that
// the transaction and its recovery steps share. Internal to the table engine's library.
#pragma once

#include "data/FolderTransaction.h"

#include <cstddef>
#include <string>
#include <vector>

namespace dv {

struct FolderTransaction::Intent
{
    enum class Action { Append, Mark, Pack, Swap };
    std::string command;        ///< what the user calls it (UTF-8), for the recovery's message
    Action action = Action::Append;
    bool forward = false;       ///< finish the command rather than undo it
    struct TableState
    {
        std::string name;
        uint64_t size = 0;
        uint32_t count = 0;
        std::string head;   ///< hex of bytes 0..7
        std::string tail;   ///< hex of the bytes after the records
    };
    std::vector<TableState> tables;                          ///< appends: as before; packs: names
    std::vector<std::pair<std::string, uint32_t>> marks;     ///< table name, record to mark deleted
    std::vector<std::pair<std::string, bool>> swapTables;    ///< table name, the folder held it before
    std::string stage;          ///< name in the folder
    std::string settingsTarget; ///< the settings file a swap replaces
    bool settingsExisted = false;
    std::string lastIdPath;     ///< the settings file whose LastID went from lastOld to lastNew
    long long lastOld = 0, lastNew = 0;

    static const char *actionWord(Action a);
    /// The record as written: "dorvesta-transaction 1", a line per item, "end".
    std::string text() const;
    /// False when the text is not a whole record.
    bool parse(const std::string &text);
};

namespace folderfiles {

constexpr const char *kRecordName = ".dorvesta-transaction";
constexpr const char *kStagePrefix = ".dorvesta-restore-";

std::string folderText(const std::string &folder);
std::string joinPath(const std::string &folder, const std::string &name);
/// Bytes as upper-case hex digits, "-" for none; unhex reads them back (false when malformed).
std::string hex(const unsigned char *data, size_t n);
bool unhex(const std::string &s, std::vector<unsigned char> &out);
/// fsync of a folder, so that the names in it are durable.
void syncDir(const std::string &folder);
bool exists(const std::string &path);

} // namespace folderfiles

} // namespace dv
