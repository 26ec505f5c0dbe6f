// Starting dorvesta-tool without waiting for it, and waiting for it later (POSIX processes: the
// tests that run tools side by side or kill them).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char **environ;

namespace dv::test {

/// Starts dorvesta-tool with these arguments without waiting (stdout and stderr to /dev/null):
/// its process ID, or -1.
inline pid_t startTool(const std::vector<std::string> &args)
{
    std::vector<std::string> all = {std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

/// Waits for a started tool: its exit code, or -1 when it did not exit (a signal ended it).
inline int waitTool(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace dv::test
