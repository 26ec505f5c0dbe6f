// The tool killed at random moments (SIGKILL, SIGINT, SIGTERM), again and again: a new data
// folder is there whole or not at all, and a second init after a killed one just works; an
// export leaves no temporary file once the next run is over, and NFile moves on exactly once
// per complete file; nor does a print, beside its file or among the temporary files.
#include "data/Database.h"
#include "data/TempFiles.h"
#include "ToolFolder.h"
#include "ToolStart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace dv;
using namespace dv::test;

namespace {

constexpr int kSignals[] = {SIGKILL, SIGINT, SIGTERM};

/// Starts the tool, lets it run for a random moment below limitMs and sends it a random signal
/// (when it is still running). True when it ran to its end with exit code 0.
bool runAndKill(const std::vector<std::string> &args, int limitMs, std::mt19937 &random)
{
    const pid_t pid = startTool(args);
    if (pid < 0)
        return false;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, limitMs * 1000)(random)));
    ::kill(pid, kSignals[std::uniform_int_distribution<int>(0, 2)(random)]);
    return waitTool(pid) == 0;
}

/// The certificates of a data folder, or -1 when its tables do not all open.
int certificates(const std::string &dir)
{
    try {
        Database db;
        db.setDirectory(dir);
        db.openAllForReading();
        if (db.TableSDoc.recordCount() == 0 || db.TableSAdr.recordCount() == 0)
            return -1;   // the reference books are part of a whole folder
        return int(db.TableBase.recordCount());
    } catch (const std::exception &) {
        return -1;
    }
}

} // namespace

TEST(ToolKills, InitIsWholeOrNotThereAndASecondInitWorks)
{
    TempDir root;
    std::mt19937 random(20240611);
    int killed = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string dir = root.file("y" + std::to_string(round));
        // Every third round the folder exists already with a file of its own in it.
        if (round % 3 == 2) {
            std::filesystem::create_directory(dir);
            writeBytes(dir + "/notes.txt", "mine");
        }
        const bool done = runAndKill({"init", dir, "--demo", "200"}, 70, random);
        killed += done ? 0 : 1;
        const int found = certificates(dir);
        EXPECT_TRUE(found == 200 || (!done && found == -1)) << "a half folder: " << found;
        if (found == -1) {
            const ToolRun again = runTool({"init", dir, "--demo", "200"});
            EXPECT_EQ(again.code, 0) << again.err;
            EXPECT_EQ(certificates(dir), 200);
        }
        if (round % 3 == 2)
            EXPECT_EQ(readBytes(dir + "/notes.txt"), "mine");
    }
    EXPECT_GT(killed, 0) << "no run was cut short: the moments are too late";
    // Only the folders are left: every temporary folder of a killed run is gone.
    for (const std::string &name : listDir(root.path()))
        EXPECT_TRUE(name[0] == 'y' && !isTempName(name)) << name;

}

TEST(ToolKills, ExportLeavesNoTemporaryFileAndNumbersEachCompleteFileOnce)
{
    ToolFolder fx(300);
    TempDir out;
    std::mt19937 random(7);
    int completed = 0;
    int killed = 0;
    for (int round = 0; round < 40; ++round) {
        const bool done = runAndKill({"export", "--out", out.path(), "--dir", fx.dir, "--ini", fx.ini}, 60, random);
        completed += done ? 1 : 0;
        killed += done ? 0 : 1;
    }
    // The next run ends normally and clears what the killed ones left.
    ASSERT_EQ(runTool({"export", "--out", out.path(), "--dir", fx.dir, "--ini", fx.ini}).code, 0);
    const std::vector<std::string> files = listDir(out.path());
    for (const std::string &name : files) {
        EXPECT_TRUE(name.size() == 12 && name.rfind("S56789", 0) == 0) << name;
        const std::string bytes = readBytes(out.file(name));
        EXPECT_EQ(bytes.substr(bytes.size() - 5), "===\r\n") << name << " is not complete";
    }
    // The numbers run from 1 without a gap, and NFile is the next one: once per complete file.
    const int nfile = IniFile(fx.ini).readInteger("Settings", "NFile", 0);
    EXPECT_EQ(int(files.size()), nfile - 1);
    EXPECT_GE(int(files.size()), completed + 1);
    for (int n = 1; n < nfile; ++n)
        EXPECT_TRUE(std::filesystem::exists(out.file("S56789" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".txt")))
            << "number " << n << " has no file";
    EXPECT_GT(killed, 0) << "no run was cut short: the moments are too late";
    // The tables were only read.
    EXPECT_EQ(certificates(fx.dir), 300);
}

TEST(ToolKills, PrintLeavesNoTemporaryFileOnceTheNextRunIsOver)
{
    ToolFolder fx(900);   // 300 marked: pages enough for the threads
    TempDir out, temporary;
    const char *was = std::getenv("TMPDIR");
    const std::string saved = was ? was : "";
    ::setenv("TMPDIR", temporary.path().c_str(), 1);   // the tool's parts go there
    const auto print = [&](const std::string &name) {
        return std::vector<std::string>{"print", "certificates", "--pdf", out.file(name), "--dir", fx.dir, "--ini", fx.ini};
    };
    std::mt19937 random(11);
    int killed = 0;
    for (int round = 0; round < 16; ++round)
        killed += runAndKill(print("c" + std::to_string(round) + ".pdf"), 400, random) ? 0 : 1;
    const ToolRun last = runTool(print("d.pdf"));
    if (was)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_EQ(last.code, 0) << last.err;
    std::vector<std::string> left = listDir(out.path());
    std::erase_if(left, [](const std::string &name) {   // the files of the runs not cut short
        return name.size() > 5 && name[0] == 'c' && name.compare(name.size() - 4, 4, ".pdf") == 0
               && name.find_first_not_of("0123456789", 1) == name.size() - 4;
    });
    EXPECT_EQ(left, std::vector<std::string>{"d.pdf"});
    EXPECT_EQ(listDir(temporary.path()), std::vector<std::string>{});
    EXPECT_GT(killed, 0) << "no run was cut short: the moments are too late";
}
