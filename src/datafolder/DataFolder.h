// Folder datafolder/: a data folder as a whole: making one, its reference books, backups (zip) and
// carrying a year over. This file: the nine tables of one reporting year, and what the program
// shows of a folder.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace dv {

/// A data folder that could not be made, backed up or restored. The text is Russian (UTF-8)
/// and names the folder or file it concerns; nothing was changed.
class FolderError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One of the nine tables as a folder holds it.
struct TableFile
{
    std::string name;    ///< the name on disk (matched without regard to case), else the standard one
    std::string path;    ///< folder + name
    bool exists = false;
};

/// The nine tables of a folder (empty: the working directory), in the opening order.
std::vector<TableFile> tableFiles(const std::string &folder);
/// Which of the nine tables (opening order) a file name is, without regard to case; -1 for none.
int tableIndexByName(const std::string &name);
/// The folder holds all nine tables.
bool isDataFolder(const std::string &folder);
/// The folder holds at least one of the nine tables.
bool holdsAnyTable(const std::string &folder);
/// The first of the folder's tables that another program (another copy of ours, say) holds
/// open, empty when none is held. Probes with a shared lock taken and dropped at once.
std::string heldTable(const std::string &folder);
/// The first of the folder's tables this process may not write (a copy on a CD, a colleague's
/// folder with 0444), empty when all can be written.
std::string unwritableTable(const std::string &folder);
/// The names of the nine tables (opening order) the folder does not hold.
std::vector<std::string> missingTables(const std::string &folder);
/// The folder holds tables, and this process may not write one of them or the folder itself (an
/// archived year on read-only media, a colleague's share): it can be opened for viewing only.
bool isReadOnlyFolder(const std::string &folder);
/// An absolute path without "." and ".." parts and without a trailing '/' (empty: the working
/// directory).
std::string absoluteFolder(const std::string &folder);

/// The folder of the running executable, with a trailing '/'.
std::string executableFolder();
/// Makes the names in a folder durable (fsync of the folder) after a rename into it; a folder
/// that cannot be opened is passed over, as the rename itself has already been done.
void syncFolderEntries(const std::string &folder);

/// What the folder choice shows of a data folder, from the settings file it uses.
struct FolderSummary
{
    std::string year;    ///< "Year" (UTF-8), may be empty
    std::string agent;   ///< the agent's name (UTF-8): the organisation, or the person's full name
};
/// settingsPath: the settings file the folder uses (settingsFilePath).
FolderSummary summarizeFolder(const std::string &settingsPath);

} // namespace dv
