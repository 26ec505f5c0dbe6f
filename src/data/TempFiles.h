#pragma once

#include <string>
#include <sys/types.h>

namespace dv {

// The temporary files and folders the system writes beside a file before it renames them over
// it (pack, rebuild, the submission file, the settings file, a new data folder). Their names
// say whose they are: "." + the final name + ".dvtmp-" + the process ID + "-" + a token, hidden
// beside the final file. The writer holds an exclusive lock on each for as long as it works on
// it, so one whose lock is free and whose process is gone (or that is older than ten minutes)
// was left by a killed run, and the next run removes it.

/// The path of a temporary beside finalPath, with this token (letters and digits).
std::string tempPathBeside(const std::string &finalPath, const std::string &token);

/// Creates a new temporary file beside finalPath (mode & ~umask) and locks it: the descriptor,
/// or -1 with errno set. path receives the temporary's path.
int createTempFile(const std::string &finalPath, mode_t mode, std::string &path);

/// Creates a new temporary folder beside finalPath and locks it: the descriptor that holds the
/// lock (keep it open while the folder is worked on), or -1 with errno set.
int createTempFolder(const std::string &finalPath, std::string &path);

/// Creates a new folder from a mkdtemp pattern (ending in "XXXXXX") and locks it: the
/// descriptor that holds the lock, or -1 with errno set (and no folder left). path receives
/// the folder's path; its mode stays 0700.
int createLockedFolder(std::string pattern, std::string &path);

/// Takes the lock of a temporary the caller opened itself; false with errno set when it cannot.
bool lockTemp(int fd);

/// True when a name in a folder is one of our temporaries, also in the forms earlier versions
/// wrote (".NAME.PID.N.tmp" of a submission file, ".TABLE.pack-XXXXXX", ".Dorvesta.ini.XXXXXX"),
/// a table's ".TABLE.restore-PID.tmp" of a restore from a backup and libzip's
/// "2026-12-18_22-15-30_pack.zip.XXXXXX" of a backup being written.
bool isTempName(const std::string &name);

/// True when path is a temporary of ours that a run has left behind: its lock free and its
/// process gone, or older than ten minutes.
bool isStaleTemp(const std::string &path);

/// Removes every temporary file or folder of ours in dir that a run has left behind (its lock
/// free and its process gone, or older than ten minutes). Quietly leaves what it cannot remove.
/// Returns how many it removed.
int removeStaleTemps(const std::string &dir);

} // namespace dv
