// Runs the command-line tool dorvesta-tool of this build as the user runs it: a separate process
// in the current folder, its arguments passed as they are (no shell in between), its output
// captured.
//
//   const dv::test::ToolRun r = dv::test::runTool({"check", "--dir", fx.dir()});
//   EXPECT_EQ(r.code, 1) << r.err;
#pragma once

#include "TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace dv::test {

struct ToolRun
{
    int code = -1;     ///< the exit code; -1 when the tool did not start or did not exit
    std::string out;   ///< what it wrote to stdout
    std::string err;   ///< what it wrote to stderr
};

/// Runs an executable of this build (build/bin/NAME) with these arguments and waits for it to
/// end. env: "NAME=VALUE" entries that replace or add to the environment, "NAME" alone removes it.
/// The descriptors listed in closed (0, 1, 2) start closed, as after "<&-", ">&-" or "2>&-".
inline ToolRun runBuilt(const std::string &name, const std::vector<std::string> &args,
                        const std::vector<std::string> &env = {}, const std::vector<int> &closed = {})
{
    const TempDir io;
    const std::string outPath = io.file("out"), errPath = io.file("err");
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
    std::vector<std::string> all = {std::string(DORVESTA_BIN_DIR) + "/" + name};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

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

    ToolRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = readBytes(outPath);
    r.err = readBytes(errPath);
    return r;
}

/// Runs build/bin/dorvesta-tool with these arguments (and closed descriptors) and waits for it.
inline ToolRun runTool(const std::vector<std::string> &args, const std::vector<int> &closed = {})
{
    return runBuilt("dorvesta-tool", args, {}, closed);
}

/// The lines of what a program printed, without their line ends.
inline std::vector<std::string> outputLines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

} // namespace dv::test
