// Exports from two data folders that share one settings file, all at once: each takes its own
// file number, and NFile moves on once per complete file.
#include "ToolFolder.h"
#include "ToolStart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dv;
using namespace dv::test;

TEST(ToolCounters, ParallelExportsSharingASettingsFileTakeEachNumberOnce)
{
    ToolFolder a(5);
    ToolFolder b(5);
    TempDir out;
    constexpr int kEach = 12;
    std::vector<pid_t> pids;
    for (int i = 0; i < kEach; ++i)
        for (const ToolFolder *f : {&a, &b})
            pids.push_back(startTool({"export", "--out", out.path(), "--dir", f->dir, "--ini", a.ini}));
    for (pid_t pid : pids)
        EXPECT_EQ(waitTool(pid), 0);
    std::vector<std::string> expected;
    for (int n = 1; n <= 2 * kEach; ++n)
        expected.push_back("S56789" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".txt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listDir(out.path()), expected);
    EXPECT_EQ(IniFile(a.ini).readInteger("Settings", "NFile", 0), 1 + 2 * kEach);
}
