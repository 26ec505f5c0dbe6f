// A data folder made by "dorvesta-tool init --demo" with a settings file of its own that lets
// the check pass and the submission file be written, and the bytes of its nine tables.
#pragma once

#include "data/IniFile.h"
#include "data/Schema.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <sys/types.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dv::test {

class ToolFolder
{
public:
    explicit ToolFolder(int certificates = 30)
    {
        writeBytes(ini, "[Settings]\r\nINN=1234567890\r\nKod=123456789\r\nGNI=1234\r\nCompany=OOO\r\n"
                        "FIO=IVANOV\r\nYear=2024\r\nNFileA=1\r\nNFile=1\r\n[System]\r\nCheck=0\r\n");
        const ToolRun r = runTool({"init", dir, "--demo", std::to_string(certificates), "--ini", ini});
        if (r.code != 0)
            ADD_FAILURE() << "init: " << r.err;
    }

    /// The bytes of every table, by file name.
    std::map<std::string, std::string> tables() const
    {
        std::map<std::string, std::string> bytes;
        for (const TableSchema *s : allSchemas())
            bytes[s->fileName] = readBytes(dir + "/" + s->fileName);
        return bytes;
    }

    TempDir root;
    const std::string dir = root.file("data");
    const std::string ini = root.file("Dorvesta.ini");
};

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
