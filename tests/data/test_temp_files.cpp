// Temporary files left by killed runs: recognised by name, removed once their process is gone,
// never while their writer works on them, and nobody else's file is touched.
#include "data/TempFiles.h"
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace dv;
using dv::test::TempDir;
using dv::test::listDir;
using dv::test::writeBytes;

namespace {

/// The ID of a process that has ended.
pid_t goneProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST(TempFiles, NamesOfOursAndOfOthers)
{
    const std::string p = std::to_string(::getpid());
    EXPECT_EQ(tempPathBeside("/a/b/S5678901.txt", "7"), "/a/b/.S5678901.txt.dvtmp-" + p + "-7");
    EXPECT_EQ(tempPathBeside("base.dbf", "x1"), ".base.dbf.dvtmp-" + p + "-x1");
    struct Case
    {
        const char *name;
        bool ours;
    };
    const Case cases[] = {
        {".base.dbf.dvtmp-123-Ab9xYz", true},
        {".data.dvtmp-99-0", true},
        {".S5678901.txt.4711.0.tmp", true},          // the submission file, earlier versions
        {".dohod.DBF.pack-a1B2c3", true},            // pack, earlier versions
        {".Dorvesta.ini.Q1w2E3", true},              // the settings file, earlier versions
        {".base.dbf.restore-4711.tmp", true},        // a table restored from a backup
        {".notes.txt.restore-4711.tmp", false},
        {".notes.txt.4711.0.tmp", false},
        {".bashrc.backup", false},
        {".mydata.pack-a1B2c3", false},
        {"base.dbf.dvtmp-123-Ab9xYz", false},        // not hidden: not one of ours
        {".base.dbf.dvtmp-12a-x", false},
        {".base.dbf.dvtmp-123-", false},
        {"S5678901.txt", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isTempName(c.name), c.ours) << c.name;
}

TEST(TempFiles, StaleOnesGoAndLiveOnesStay)
{
    TempDir dir;
    const std::string gone = std::to_string(goneProcess());
    const std::vector<std::string> stale = {
        ".base.dbf.dvtmp-" + gone + "-Ab9xYz", ".S5678901.txt." + gone + ".0.tmp",
    };
    for (const std::string &n : stale)
        writeBytes(dir.file(n), "x");
    // A whole folder of a killed init.
    ::mkdir(dir.file(".2024.dvtmp-" + gone + "-k9").c_str(), 0755);
    writeBytes(dir.file(".2024.dvtmp-" + gone + "-k9") + "/base.dbf", "x");

    // One being written right now by this process, locked; one of ours whose process lives but
    // which is not locked yet (just created); other people's files.
    std::string live;
    const int fd = createTempFile(dir.file("vychet.DBF"), 0644, live);
    ASSERT_GE(fd, 0);
    const std::string fresh = ".sdoc.dbf.dvtmp-" + std::to_string(::getpid()) + "-0";
    writeBytes(dir.file(fresh), "x");
    const std::vector<std::string> others = {".bashrc.backup", ".notes.txt." + gone + ".0.tmp", "base.dbf"};
    for (const std::string &n : others)
        writeBytes(dir.file(n), "x");

    EXPECT_EQ(removeStaleTemps(dir.path()), 3);
    std::vector<std::string> left = others;
    left.push_back(fresh);
    left.push_back(live.substr(live.rfind('/') + 1));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(listDir(dir.path()), left);
    ::close(fd);
}
