// The commands that only read (dump, check, export, print) share the tables with each other
// and are refused beside a program that holds them for writing.
#include "data/Table.h"
#include "ToolFolder.h"
#include "ToolStart.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const pid_t a = startTool({"check", "--dir", fx.dir, "--ini", fx.ini});
        const pid_t b = startTool({"dump", "base", "--dir", fx.dir});
        EXPECT_EQ(waitTool(a), 0) << "round " << round;
        EXPECT_EQ(waitTool(b), 0) << "round " << round;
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

TEST(ToolReaders, AReadOnlyCopyIsReadByEveryReadingCommand)
{
    // A colleague's folder with 0444 tables in a 0555 folder (or a CD). Root may write anything,
    // so the commands run as user nobody there.
    const std::string tool = std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool";
    if (::geteuid() == 0) {
        // A build inside a folder only root may enter (mktemp -d) cannot run the tool as nobody.
        const pid_t probe = ::fork();
        if (probe == 0)
            ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && ::access(tool.c_str(), X_OK) == 0 ? 0 : 1);
        if (waitTool(probe) != 0)
            GTEST_SKIP() << "user nobody cannot run " << tool;
    }
    ToolFolder fx(20);
    TempDir out;
    ::chmod(fx.root.path().c_str(), 0755);
    ::chmod(out.path().c_str(), 0777);
    for (const auto &[name, bytes] : fx.tables())
        ::chmod((fx.dir + "/" + name).c_str(), 0444);
    ::chmod(fx.dir.c_str(), 0555);
    ::chmod(fx.ini.c_str(), 0644);
    const auto before = fx.tables();
    const std::vector<std::vector<std::string>> readers = {
        {"dump", "base", "--dir", fx.dir},
        {"check", "--dir", fx.dir, "--ini", fx.ini},
        {"export", "--stdout", "--dir", fx.dir, "--ini", fx.ini},
        {"print", "register", "--pdf", out.file("r.pdf"), "--dir", fx.dir, "--ini", fx.ini},
    };
    for (const auto &args : readers) {
        SCOPED_TRACE(args[0]);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(99);
            std::vector<std::string> all = {tool};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char *> argv;
            for (std::string &a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execv(argv[0], argv.data());
            ::_exit(98);
        }
        EXPECT_EQ(waitTool(pid), 0);
    }
    EXPECT_EQ(fx.tables(), before);
    ::chmod(fx.dir.c_str(), 0755);
}
