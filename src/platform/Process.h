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

/// Runs the program at path with these arguments (the first is its name) and waits for its
/// end: its exit code, or -1 when it did not start or did not exit. env: "NAME=VALUE" entries
/// that replace or add to the environment, "NAME" alone removes it. Its standard output and
/// error go to the files outPath and errPath; the standard descriptors listed in closed
/// (0, 1, 2) start closed.
int runAndWait(const std::string &path, const std::vector<std::string> &args,
               const std::vector<std::string> &env, const std::string &outPath,
               const std::string &errPath, const std::vector<int> &closed);

/// Sets a variable of this process's environment (and of the programs it starts).
void setEnvironment(const std::string &name, const std::string &value);

/// The processor cores this process may run on (0 when the system cannot say).
unsigned usableCores();

} // namespace dv::platform
