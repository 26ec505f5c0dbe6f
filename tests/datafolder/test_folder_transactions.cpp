// The commands that change several tables at once, cut short at every write, rename, sync and
// truncation they make (strace kills them there, or answers with a full disk): the next command
// that opens the folder finds it as before or as after, all nine tables, the settings file and
// LastID together, and no record, staging folder or temporary is left in it.
#include "datafolder/Backup.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"
#include "data/Schema.h"
#include "TempDir.h"
#include "data/TempFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace dv::test;

namespace {

const char *const kCalls[] = {"pwrite64", "write", "rename", "renameat2", "fsync", "fdatasync", "ftruncate", "unlink"};
constexpr int kSamplesPerCall = 12;

/// strace as the cuts run it, empty when it is missing or may not trace here. withSignal: for an
/// injected signal, which strace 6.1 does not deliver when it filters the calls with seccomp-bpf;
/// otherwise only the traced calls stop the command, which costs far less.
std::string strace(bool withSignal = false)
{
    static const std::string plain = [] {
        const std::string s = "strace -f -qq";
        return std::system((s + " -o /dev/null -e trace=fsync true >/dev/null 2>&1").c_str()) == 0 ? s : std::string();
    }();
    static const std::string filtered = [] {
        const std::string s = plain + " --seccomp-bpf";
        return !plain.empty() && std::system((s + " -o /dev/null -e trace=fsync true >/dev/null 2>&1").c_str()) == 0
                   ? s
                   : plain;
    }();
    return withSignal ? plain : filtered;
}

bool haveStrace()
{
    return !strace().empty();
}

std::string tool()
{
    return std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool";
}

std::string shellLine(const std::vector<std::string> &args)
{
    std::string line;
    for (const std::string &a : args)
        line += " '" + a + "'";
    return line;
}

/// What a folder holds that a command may change: the nine tables and the settings file.
using State = std::map<std::string, std::string>;

State stateOf(const std::string &dir)
{
    State s;
    for (const dv::TableSchema *t : dv::allSchemas())
        s[t->fileName] = readBytes(dir + "/" + t->fileName);
    s["Dorvesta.ini"] = readBytes(dir + "/Dorvesta.ini");
    return s;
}

/// Which tables differ between two states, for a failure's message.
std::string differences(const State &a, const State &b)
{
    std::string out;
    for (const auto &[name, bytes] : a)
        if (b.at(name) != bytes)
            out += " " + name;
    return out;
}

/// A folder's state put back as it was (its backups and anything else removed).
void putBack(const std::string &dir, const State &s)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto &[name, bytes] : s)
        writeBytes(dir + "/" + name, bytes);
}

/// How often a command makes each of the calls of kCalls.
std::map<std::string, int> callCounts(const std::vector<std::string> &args, const std::string &log)
{
    std::string set;
    for (const char *c : kCalls)
        set += std::string(set.empty() ? "" : ",") + c;
    std::system((strace() + " -o '" + log + "' -e trace=" + set + " '" + tool() + "'" + shellLine(args) +
                 " >/dev/null 2>&1")
                    .c_str());
    std::map<std::string, int> counts;
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("resumed>") != std::string::npos)
            continue;
        std::istringstream l(line);
        std::string pid, call;
        l >> pid >> call;
        call = call.substr(0, call.find('('));
        ++counts[call];
    }
    return counts;
}

/// The moments to cut a command at: every call when they are few, else a spread over all of
/// them that keeps the first and the last few.
std::vector<int> moments(int count)
{
    std::vector<int> out;
    for (int n = 1; n <= count; ++n)
        if (count <= kSamplesPerCall || n <= 4 || n > count - 4 || n % (count / (kSamplesPerCall - 8) + 1) == 0)
            out.push_back(n);
    return out;
}

/// What is left in a folder beside its tables, its settings and its backups.
std::vector<std::string> leftovers(const std::string &dir)
{
    std::vector<std::string> out;
    for (const std::string &name : listDir(dir)) {
        if (name == "backup" || name == "Dorvesta.ini" || dv::tableIndexByName(name) >= 0)
            continue;
        out.push_back(name);
    }
    return out;
}

struct Command
{
    const char *name;
    std::vector<std::string> args;   ///< with DIR for the folder
};

/// Cuts the command at each moment of each call, first with a kill, then with a full disk, and
/// opens the folder after each: its state must be `before` or `after`.
void cutEverywhere(const Command &c, const std::string &dir, const State &before, const State &after,
                   const std::string &scratch)
{
    const auto args = [&] {
        std::vector<std::string> a = c.args;
        for (std::string &x : a)
            if (x == "DIR")
                x = dir;
        return a;
    }();
    putBack(dir, before);
    const std::map<std::string, int> counts = callCounts(args, scratch + "/calls.log");
    int cuts = 0, asAfter = 0;
    for (const auto &[call, count] : counts) {
        for (const char *how : {"signal=KILL", "error=ENOSPC"}) {
            for (int n : moments(count)) {
                SCOPED_TRACE(std::string(c.name) + " " + call + ":" + how + ":when=" + std::to_string(n));
                putBack(dir, before);
                const bool kill = std::string(how) == "signal=KILL";
                const int status = std::system((strace(kill) + " -o /dev/null -e trace=" + call + " -e inject=" + call + ":" +
                                                how + ":when=" + std::to_string(n) + " '" + tool() + "'" +
                                                shellLine(args) + " >/dev/null 2>&1")
                                                   .c_str());
                // The next command that opens the folder settles what was cut short.
                const ToolRun open = runTool({"dump", "base.dbf", "--dir", dir});
                EXPECT_EQ(open.code, 0) << open.err;
                const State now = stateOf(dir);
                const bool isBefore = now == before, isAfter = now == after;
                EXPECT_TRUE(isBefore || isAfter) << "differs from before in" << differences(now, before)
                                                 << ", from after in" << differences(now, after);
                if (kill || isBefore)
                    EXPECT_NE(status, 0) << (kill ? "the command was not killed" : "a command that changed nothing said it was done");
                EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
                ++cuts;
                asAfter += isAfter ? 1 : 0;
            }
        }
    }
    // Both ends were met: cuts early enough to leave the folder as before and late enough for after.
    EXPECT_GT(cuts - asAfter, 0);
    EXPECT_GT(asAfter, 0);
    for (const char *needed : {"pwrite64", "rename", "fsync"})
        EXPECT_GT(counts.count(needed), 0u) << needed << " never made: the command did not run";
}

/// A data folder of a few certificates with its own settings file, and CSV files of more.
struct Folder
{
    TempDir root;
    const std::string dir = root.file("data");
    const std::string scratch = root.file("scratch");
    std::vector<std::string> csv;

    Folder()
    {
        fs::create_directories(scratch);
        const ToolRun made = runTool({"init", dir, "--demo", "4"});
        EXPECT_EQ(made.code, 0) << made.err;
        writeBytes(dir + "/Dorvesta.ini", "[Settings]\r\nNFile=5\r\n[System]\r\nLastID=12\r\nShutDown=Normal\r\n");
        for (const char *t : {"base.dbf", "dohod.DBF", "vychet.DBF"}) {
            const ToolRun dump = runTool({"dump", t, "--dir", dir});
            EXPECT_EQ(dump.code, 0) << dump.err;
            csv.push_back(scratch + "/" + t + ".csv");
            writeBytes(csv.back(), dump.out);
        }
    }
};

} // namespace

TEST(FolderTransactions, ImportCutAnywhereLeavesTheFolderAsBeforeOrAsAfter)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not available here";
    Folder f;
    const State before = stateOf(f.dir);
    const Command import = {"import", {"import", "--dir", "DIR", f.csv[0], f.csv[1], f.csv[2]}};
    const ToolRun done = runTool({"import", "--dir", f.dir, f.csv[0], f.csv[1], f.csv[2]});
    ASSERT_EQ(done.code, 0) << done.err;
    const State after = stateOf(f.dir);
    ASSERT_NE(after.at("base.dbf"), before.at("base.dbf"));
    EXPECT_EQ(dv::IniFile(f.dir + "/Dorvesta.ini").readInteger("System", "LastID", 0), 16);
    cutEverywhere(import, f.dir, before, after, f.scratch);
}

TEST(FolderTransactions, RestoreCutAnywhereLeavesTheFolderAsBeforeOrAsAfter)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not available here";
    Folder f;
    const State before = stateOf(f.dir);
    // The archive: the folder after an import, with counters below the current ones in NFile.
    ASSERT_EQ(runTool({"import", "--dir", f.dir, f.csv[0], f.csv[1], f.csv[2]}).code, 0);
    dv::IniFile(f.dir + "/Dorvesta.ini").writeInteger("Settings", "NFile", 2);
    const std::string zip = f.scratch + "/copy.zip";
    ASSERT_EQ(runTool({"backup", "--dir", f.dir, "--out", zip}).code, 0);

    putBack(f.dir, before);
    const ToolRun done = runTool({"restore", zip, "--dir", f.dir});
    ASSERT_EQ(done.code, 0) << done.err;
    const State after = stateOf(f.dir);
    const dv::IniFile restored(f.dir + "/Dorvesta.ini");
    EXPECT_EQ(restored.readInteger("Settings", "NFile", 0), 5);     // the current one was higher
    EXPECT_EQ(restored.readInteger("System", "LastID", 0), 16);     // the restored one was higher
    cutEverywhere({"restore", {"restore", zip, "--dir", "DIR"}}, f.dir, before, after, f.scratch);
}

TEST(FolderTransactions, TheRecoveryItselfCutShortIsFinishedByTheNext)
{
    if (!haveStrace())
        GTEST_SKIP() << "strace is not available here";
    Folder f;
    const State before = stateOf(f.dir);
    const std::vector<std::string> import = {"import", "--dir", f.dir, f.csv[0], f.csv[1], f.csv[2]};
    // An import killed at its last table write: every table has grown, LastID is raised.
    const std::map<std::string, int> counts = callCounts(import, f.scratch + "/calls.log");
    putBack(f.dir, before);
    const auto killImport = [&] {
        putBack(f.dir, before);
        std::system((strace(true) + " -o /dev/null -e trace=fsync -e inject=fsync:signal=KILL:when=" +
                     std::to_string(counts.at("fsync") - 1) + " '" + tool() + "'" + shellLine(import) + " >/dev/null 2>&1")
                        .c_str());
        ASSERT_TRUE(fs::exists(dv::transactionRecordPath(f.dir)));
    };
    killImport();
    const std::vector<std::string> open = {"dump", "base.dbf", "--dir", f.dir};
    const std::map<std::string, int> recovery = callCounts(open, f.scratch + "/recovery.log");
    ASSERT_GT(recovery.count("ftruncate"), 0u);
    for (const auto &[call, count] : recovery) {
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(call + ":when=" + std::to_string(n));
            killImport();
            EXPECT_NE(std::system((strace(true) + " -o /dev/null -e trace=" + call + " -e inject=" + call +
                                      ":signal=KILL:when=" + std::to_string(n) + " '" + tool() + "'" + shellLine(open) +
                                      " >/dev/null 2>&1")
                                         .c_str()),
                      0);
            EXPECT_EQ(runTool(open).code, 0);
            EXPECT_EQ(stateOf(f.dir), before);
        }
    }
}
