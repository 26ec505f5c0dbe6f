// SIGTERM, SIGINT or SIGHUP to the tool mid-command (delivered by strace at the N-th write, sync
// or rename of the command, for every N): it ends as a refused command ends, with the tables as
// they were before (or, where the signal came after the last point at which it could stop, as
// after the complete command) and no temporary left; never half. And a named pipe, a device or a
// folder in base.dbf's place is refused by check, dump and export at once, not waited on.
#include "data/Database.h"
#include "data/TempFiles.h"
#include "ToolFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace dv;
using namespace dv::test;

namespace {

namespace fs = std::filesystem;

bool have(const char *program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string quoted(const std::string &s)
{
    return "'" + s + "'";
}

std::string tool()
{
    return std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool";
}

struct SignalledRun
{
    int code = -1;
    std::string err;
};

/// Runs the tool under strace, the signal delivered after the when-th call of syscall.
SignalledRun runSignalled(const std::string &args, const std::string &syscall, int when, const char *signal, const TempDir &io)
{
    const std::string command = "strace -f -o /dev/null -e trace=" + syscall + " -e inject=" + syscall +
                                ":signal=" + signal + ":when=" + std::to_string(when) + " " + quoted(tool()) + " " +
                                args + " >/dev/null 2>" + quoted(io.file("err"));
    const int status = std::system(command.c_str());
    SignalledRun r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readBytes(io.file("err"));
    return r;
}

/// How many times the command makes the call.
int callsOf(const std::string &args, const std::string &syscall, const TempDir &io)
{
    const std::string command = "LC_ALL=C strace -f -c -o " + quoted(io.file("count")) + " -e trace=" + syscall + " " +
                                quoted(tool()) + " " + args + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return 0;
    const std::string text = readBytes(io.file("count"));
    // "% time  seconds  usecs/call  calls  errors syscall": the calls of the line of that call.
    const size_t at = text.rfind(" " + syscall + "\n");
    if (at == std::string::npos)
        return 0;
    const size_t lineStart = text.rfind('\n', at) + 1;
    std::istringstream line(text.substr(lineStart, at - lineStart));
    double percent = 0, seconds = 0;
    long usecs = 0, calls = 0;
    line >> percent >> seconds >> usecs >> calls;
    return int(calls);
}

/// The live rows of the three data tables.
std::vector<int> liveRows(const std::string &dir)
{
    Database db;
    db.setDirectory(dir);
    db.openAllForReading();
    return {db.TableBase.recordCount(), db.TableDohod.recordCount(), db.TableVychet.recordCount()};
}

std::set<std::string> names(const std::string &dir)
{
    const std::vector<std::string> all = listDir(dir);
    return {all.begin(), all.end()};
}

const char *const kSignalNames[] = {"TERM", "INT", "HUP"};

} // namespace

TEST(ToolSignals, AnImportSignalledAtAnyWriteOrSyncIsNeverHalfDone)
{
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    ToolFolder fx(40);
    TempDir io, csv;
    for (const char *t : {"base", "dohod", "vychet"})
        ASSERT_EQ(std::system((quoted(tool()) + " dump " + t + " --dir " + quoted(fx.dir) + " > " +
                               quoted(csv.file(std::string(t) + ".csv")))
                                  .c_str()),
                  0);
    const std::string before = fx.root.file("before");
    fs::copy(fx.dir, before);
    const std::string args = "import --dir " + quoted(fx.dir) + " --ini " + quoted(fx.ini) + " " +
                             quoted(csv.file("base.csv")) + " " + quoted(csv.file("dohod.csv")) + " " +
                             quoted(csv.file("vychet.csv"));
    const std::vector<int> asBefore = liveRows(before);
    const std::vector<int> asAfter = {asBefore[0] * 2, asBefore[1] * 2, asBefore[2] * 2};
    int stopped = 0;
    for (const std::string syscall : {"pwrite64", "fsync"}) {
        const int calls = callsOf(args, syscall, io);
        fs::remove_all(fx.dir);
        fs::copy(before, fx.dir);
        ASSERT_GT(calls, 0) << syscall;
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(syscall + " " + std::to_string(n));
            const char *signal = kSignalNames[n % 3];
            const SignalledRun r = runSignalled(args, syscall, n, signal, io);
            const std::vector<int> rows = liveRows(fx.dir);
            if (r.code == 0) {
                EXPECT_EQ(rows, asAfter);
            } else {
                ++stopped;
                EXPECT_EQ(r.code, 2) << r.err;
                EXPECT_NE(r.err.find(std::string("прервана сигналом SIG") + signal), std::string::npos) << r.err;
                EXPECT_EQ(rows, asBefore);
            }
            EXPECT_EQ(names(fx.dir), names(before)) << "a temporary is left";
            fs::remove_all(fx.dir);
            fs::copy(before, fx.dir);
        }
    }
    EXPECT_GT(stopped, 0) << "no run was stopped: the points are too late";
}

TEST(ToolSignals, AnExportSignalledAtAnyWriteLeavesNoFileAndNoNumberUsed)
{
    if (!have("strace"))
        GTEST_SKIP() << "strace is not installed";
    ToolFolder fx(3000);
    TempDir io, out;
    const std::string args = "export --out " + quoted(out.path()) + " --dir " + quoted(fx.dir) + " --ini " + quoted(fx.ini);
    const std::string settings = readBytes(fx.ini);
    const int calls = callsOf(args, "write", io);
    ASSERT_GT(calls, 2);
    const auto putBack = [&] {   // an empty output folder and the settings as they were
        for (const std::string &name : listDir(out.path()))
            fs::remove(out.file(name));
        writeBytes(fx.ini, settings);
    };
    putBack();
    int stopped = 0;
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        const SignalledRun r = runSignalled(args, "write", n, kSignalNames[n % 3], io);
        if (r.code == 0) {
            EXPECT_EQ(listDir(out.path()).size(), 1u);
        } else {
            ++stopped;
            EXPECT_EQ(r.code, 2) << r.err;
            EXPECT_NE(r.err.find("прервана сигналом"), std::string::npos) << r.err;
            EXPECT_TRUE(listDir(out.path()).empty()) << "a file or temporary is left";
            EXPECT_EQ(readBytes(fx.ini), settings) << "NFile moved on without a file";
        }
        putBack();
    }
    EXPECT_GT(stopped, 0) << "no run was stopped: the points are too late";
}

TEST(ToolNotARegularFile, CheckDumpAndExportRefuseItAtOnce)
{
    if (!have("timeout"))
        GTEST_SKIP() << "timeout is not installed";
    ToolFolder fx(5);
    TempDir out, io;
    const std::string base = fx.dir + "/base.dbf";
    struct Kind
    {
        const char *what;
        std::function<void()> make;
    };
    const Kind kinds[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(base.c_str(), 0644), 0); }},
        {"a device", [&] { fs::create_symlink("/dev/zero", base); }},
        {"a folder", [&] { fs::create_directory(base); }},
    };
    const std::vector<std::string> commands = {
        "check --dir " + quoted(fx.dir) + " --ini " + quoted(fx.ini),
        "dump base --dir " + quoted(fx.dir),
        "export --out " + quoted(out.path()) + " --dir " + quoted(fx.dir) + " --ini " + quoted(fx.ini),
    };
    for (const Kind &k : kinds) {
        fs::remove_all(base);
        k.make();
        for (const std::string &c : commands) {
            SCOPED_TRACE(std::string(k.what) + ": " + c);
            // The guard: a command that waits is ended after ten seconds (exit code 124).
            const int status = std::system(("timeout 10 " + quoted(tool()) + " " + c + " >/dev/null 2>" +
                                            quoted(io.file("err")))
                                               .c_str());
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_NE(WEXITSTATUS(status), 124) << "the command waits on it";
            EXPECT_NE(WEXITSTATUS(status), 0);
            const std::string err = readBytes(io.file("err"));
            EXPECT_NE(err.find("base.dbf"), std::string::npos) << err;
        }
    }
    EXPECT_TRUE(listDir(out.path()).empty());
}
