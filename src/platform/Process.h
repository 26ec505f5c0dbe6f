#pragma once

#include <string>
#include <vector>

// Processes: the temporaries' names and their cleanup, and the tool's helper.
namespace dv::platform {

/// This process's ID.
long processId();

/// True when a process with this ID still runs (or cannot be told apart from one that does).
bool processAlive(long pid);

/// A program's file name as the system names programs ("dorvesta-tool-helper.exe" on Windows).
std::string programFileName(const std::string &base);

/// Runs the program at path with these arguments (the first is its name) in place of this
/// process: on POSIX the process becomes it; on Windows it runs with the same standard streams
/// and this process ends with its exit code when it ends. Returns only when it cannot be
/// started, with errno set.
void runInstead(const std::string &path, std::vector<std::string> args);

/// The processor cores this process may run on (0 when the system cannot say).
unsigned usableCores();

} // namespace dv::platform
