/*
 * Answers questions about a data folder by looking at the disk on each call; nothing is remembered
 * between calls. The table queries all go through tableFiles(), which pairs each schema with the
 * file found for it, and so they share its order and its idea of what exists. The rest are path
 * helpers, the short summary read from a settings file, and the sync of a folder's entries.
 */
#include "datafolder/DataFolder.h"

#include "platform/Files.h"
#include "platform/PathText.h"
#include "platform/UserFolders.h"

#include "data/Codepage.h"
#include "data/IniFile.h"
#include "data/RegularFile.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace dv {

namespace fs = std::filesystem;

std::vector<TableFile> tableFiles(const std::string &folder)
{
    std::vector<TableFile> out;
    for (const TableSchema *s : allSchemas()) {
        // The Table serves to work out the path and is not opened here.
        Table t(*s);
        t.setDirectory(folder);
        TableFile f;
        f.path = t.filePath();
        f.name = platform::pathText(platform::pathOf(f.path).filename());
        std::error_code ec;
        // A folder bearing a table's name, or a path that cannot be examined, counts as not
        // existing.
        f.exists = fs::is_regular_file(platform::pathOf(f.path), ec);
        out.push_back(std::move(f));
    }
    return out;
}

int tableIndexByName(const std::string &name)
{
    const auto &all = allSchemas();
    // The index is the position in allSchemas(), the same one that backuparchive::Archive uses for
    // its table and size vectors.
    for (size_t i = 0; i < all.size(); ++i)
        if (::strcasecmp(all[i]->fileName.c_str(), name.c_str()) == 0)
            return int(i);
    return -1;
}

bool isDataFolder(const std::string &folder)
{
    for (const TableFile &t : tableFiles(folder))
        if (!t.exists)
            return false;
    return true;
}

bool holdsAnyTable(const std::string &folder)
{
    for (const TableFile &t : tableFiles(folder))
        if (t.exists)
            return true;
    return false;
}

std::string heldTable(const std::string &folder)
{
    for (const TableFile &t : tableFiles(folder)) {
        if (!t.exists)
            continue;
        // A table that cannot be opened says nothing about locks, so it is passed over and not
        // reported as held.
        const int fd = openRegularFile(t.path, O_RDONLY);
        if (fd < 0)
            continue;
        // Just EWOULDBLOCK means that somebody holds the table; a lock that fails for another
        // reason, such as a file system without locking, does not count. errno is read before
        // close() can change it. A shared lock goes together with other shared ones, so readers
        // are not noticed.
        const bool held = !platform::tryLockFile(fd, platform::LockKind::Shared) && errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return t.path;
    }
    return std::string();
}

std::string unwritableTable(const std::string &folder)
{
    for (const TableFile &t : tableFiles(folder))
        if (t.exists && !platform::mayAccess(t.path, R_OK | W_OK))
            return t.path;
    return std::string();
}

std::vector<std::string> missingTables(const std::string &folder)
{
    std::vector<std::string> out;
    for (const TableFile &t : tableFiles(folder))
        if (!t.exists)
            out.push_back(t.name);
    return out;
}

bool isReadOnlyFolder(const std::string &folder)
{
    // Without tables there is nothing to view, so a folder that merely cannot be written is not
    // called read-only.
    if (!holdsAnyTable(folder))
        return false;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    // Writing into a folder takes both the right to change its entries and the right to pass
    // through it.
    return !unwritableTable(folder).empty() || !platform::mayAccess(dir, W_OK | X_OK);
}

std::string absoluteFolder(const std::string &folder)
{
    std::error_code ec;
    // Purely textual: "/data/x/../y" becomes "/data/y" without following links. The loop below
    // leaves a lone "/" intact.
    fs::path p = fs::absolute(folder.empty() ? fs::path(".") : platform::pathOf(folder), ec).lexically_normal();
    std::string s = platform::pathText(p);
    while (s.size() > 1 && platform::isSeparator(s.back()))
        s.pop_back();
    return s;
}

std::string executableFolder()
{
    const std::string path = platform::executablePath();
    if (path.empty())
        return "./";
    const auto slash = platform::lastSeparator(path);
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

FolderSummary summarizeFolder(const std::string &settingsPath)
{
    const IniFile ini(settingsPath);
    FolderSummary out;
    out.year = cp::utf8From1251(ini.readString("Settings", "Year", ""));
    std::string agent;
    // With UL absent the agent is taken for an organisation. Otherwise the parts of the name are
    // joined by single spaces and empty ones skipped, so a missing middle part leaves no double
    // space.
    if (ini.readBool("Settings", "UL", true)) {
        agent = ini.readString("Settings", "Company", "");
    } else {
        for (const char *key : {"LName", "FName", "SName"}) {
            const std::string part = ini.readString("Settings", key, "");
            if (!part.empty())
                agent += (agent.empty() ? "" : " ") + part;
        }
    }
    // Converted after joining; the space has the same code in both encodings.
    out.agent = cp::utf8From1251(agent);
    return out;
}

void syncFolderEntries(const std::string &folder)
{
    if (const int dfd = platform::openFile(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        platform::syncFile(dfd);
        ::close(dfd);
    }
}

} // namespace dv
