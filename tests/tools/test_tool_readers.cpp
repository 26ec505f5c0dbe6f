// The commands that only read (dump, check, export, print) share the tables with each other
// and are refused beside a program that holds them for writing.
#include "Table.h"
#include "ToolFolder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

using namespace dv;
using namespace dv::test;

TEST(ToolReaders, ReadersShareTheTablesAndAWriterKeepsThemAway)
{
    ToolFolder fx(200);
    const auto before = fx.tables();

    // A reader holds base.dbf with a shared lock: every reading command still runs.
    {
        Table held(baseSchema());
        held.setDirectory(fx.dir);
        held.openReadOnly();
        EXPECT_EQ(runTool({"dump", "base", "--dir", fx.dir}).code, 0);
        ToolRun r = runTool({"check", "--dir", fx.dir, "--ini", fx.ini});
        EXPECT_EQ(r.code, 0) << r.err;
        r = runTool({"export", "--stdout", "--dir", fx.dir, "--ini", fx.ini});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("===\r\n"), std::string::npos);
    }

    // Two reading commands at once on one folder, several times over: both always succeed.
    for (int round = 0; round < 5; ++round) {
        TempDir io;
        pid_t pids[2];
        const std::vector<std::vector<std::string>> runs = {
            {"check", "--dir", fx.dir, "--ini", fx.ini}, {"dump", "base", "--dir", fx.dir}};
        for (size_t i = 0; i < runs.size(); ++i) {
            std::vector<std::string> all = {std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool"};
            all.insert(all.end(), runs[i].begin(), runs[i].end());
            std::vector<char *> argv;
            for (std::string &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t fa;
            posix_spawn_file_actions_init(&fa);
            posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
            ASSERT_EQ(posix_spawn(&pids[i], argv[0], &fa, nullptr, argv.data(), environ), 0);
            posix_spawn_file_actions_destroy(&fa);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
        }
    }

    // The running program holds the tables for writing: each reading command is refused
    // with the clear message, and nothing is touched.
    {
        Table writer(dohodSchema());
        writer.setDirectory(fx.dir);
        writer.open();
        const std::vector<std::vector<std::string>> readers = {
            {"dump", "dohod", "--dir", fx.dir},
            {"check", "--dir", fx.dir, "--ini", fx.ini},
            {"export", "--stdout", "--dir", fx.dir, "--ini", fx.ini},
        };
        for (const auto &args : readers) {
            SCOPED_TRACE(args[0]);
            const ToolRun r = runTool(args);
            EXPECT_EQ(r.code, 2);
            EXPECT_NE(r.err.find("занята другой программой"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(fx.tables(), before);
}
