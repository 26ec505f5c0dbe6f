/*
 * Starts, replaces and probes processes, and reads or changes this process's own settings.
 * runAndWait builds the child's descriptors, arguments and environment in full before it spawns,
 * then blocks until the child ends; runInstead turns the current process into the other program.
 */
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace dv::platform {

long processId()
{
    return long(::getpid());
}

// Signal 0 only checks that the process exists. Zero and negative numbers are refused first, since
// kill would take them as process groups.
bool processAlive(long pid)
{
    // EPERM: there is one, of another user.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

std::string programFileName(const std::string &base)
{
    return base;
}

// Returns only if execv fails; on success the new program has taken over this process.
void runInstead(const std::string &path, std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &w : args)
        argv.push_back(w.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
}

// A descriptor listed in closed is shut in the child, and its output path is then ignored.
int runAndWait(const std::string &path, const std::vector<std::string> &args,
               const std::vector<std::string> &env, const std::string &outPath,
               const std::string &errPath, const std::vector<int> &closed)
{
    const auto isClosed = [&](int fd) { return std::find(closed.begin(), closed.end(), fd) != closed.end(); };
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (isClosed(0))
        posix_spawn_file_actions_addclose(&fa, 0);
    if (isClosed(1))
        posix_spawn_file_actions_addclose(&fa, 1);
    else
        posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (isClosed(2))
        posix_spawn_file_actions_addclose(&fa, 2);
    else
        posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // argv needs writable char pointers, so they point into this copy, which must stay unchanged
    // until the spawn.
    std::vector<std::string> all = args;
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // An entry NAME=value in env replaces or adds a variable, and a bare NAME removes it. With env
    // {"LANG=C", "HOME"}, the inherited LANG and HOME are both dropped here, and only LANG=C is
    // appended below.
    std::vector<std::string> vars;
    const auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string &change : env)
            replaced = replaced || nameOf(change) == nameOf(entry);
        if (!replaced)
            vars.push_back(entry);
    }
    for (const std::string &change : env)
        if (change.find('=') != std::string::npos)
            vars.push_back(change);
    std::vector<char *> envp;
    for (std::string &v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    // Stays -1 if the spawn fails, and a child ended by a signal gives -1 too.
    int code = -1;
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    return code;
}

void setEnvironment(const std::string &name, const std::string &value)
{
    ::setenv(name.c_str(), value.c_str(), 1);
}

// Counts the cores the affinity mask allows, which may be fewer than the machine has. The fallback
// may return 0 when the number is unknown.
unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

} // namespace dv::platform
