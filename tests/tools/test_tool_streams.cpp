// The tool started with closed standard streams ("<&-", ">&-", "2>&-"): whatever it prints
// goes nowhere, and no table ever becomes the output file.
#include "ToolFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dv;
using namespace dv::test;

namespace {

// One row of the table below: a command line, the descriptors it starts without, and the exit code
// it must still give.
struct Case
{
    const char *name;
    std::vector<std::string> args;   ///< after the command's folder options are added
    // POSIX open() returns the lowest free descriptor, so with {1} closed a table opened next
    // could become descriptor 1 and receive the printed text.
    std::vector<int> closed;
    int code;
};

} // namespace

TEST(ToolStreams, ClosedStandardStreamsLeaveEveryTableAsItWas)
{
    ToolFolder fx;
    TempDir out;
    const std::vector<std::string> at = {"--dir", fx.dir, "--ini", fx.ini};
    // Takes its arguments by value, so each row extends its own copy. The dump rows bypass it
    // because they pass --dir without --ini.
    const auto with = [&](std::vector<std::string> args) {
        args.insert(args.end(), at.begin(), at.end());
        return args;
    };
    const std::vector<Case> cases = {
        {"check, stdout closed", with({"check"}), {1}, 0},
        {"check, stdin closed", with({"check"}), {0}, 0},
        {"check, all three closed", with({"check"}), {0, 1, 2}, 0},
        {"export to stdout, stdout closed", with({"export", "--stdout"}), {1}, 0},
        {"export to a folder, stdout and stderr closed", with({"export", "--out", out.path()}), {1, 2}, 0},
        {"dump, stdout closed", {"dump", "base", "--dir", fx.dir}, {1}, 0},
        {"dump, all three closed", {"dump", "dohod", "--dir", fx.dir}, {0, 1, 2}, 0},
        {"print, stdout closed", with({"print", "register", "--pdf", out.file("r.pdf")}), {1}, 0},
    };
    const auto before = fx.tables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool(c.args, c.closed);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Compared after each run, so the trace names the case that changed a table.
        EXPECT_EQ(fx.tables(), before);
    }

    // A failing check with stderr closed: its findings go nowhere, the tables stay.
    IniFile(fx.ini).writeString("System", "Check", "1");
    // The ini changes only after the loop above, whose cases expect 0; from here both commands
    // must end with 1.
    IniFile(fx.ini).writeString("Settings", "Year", "");
    for (const std::vector<int> &closed : std::vector<std::vector<int>>{{2}, {1, 2}}) {
        const ToolRun r = runTool(with({"export", "--out", out.path()}), closed);
        EXPECT_EQ(r.code, 1);
        const ToolRun c = runTool(with({"check"}), closed);
        EXPECT_EQ(c.code, 1);
        EXPECT_EQ(fx.tables(), before);
    }
}

TEST(ToolStreams, InitWithClosedStreamsMakesTheSameFolder)
{
    TempDir root;
    const ToolRun r = runTool({"init", root.file("a")}, {0, 1, 2});
    EXPECT_EQ(r.code, 0);
    // Init had no stream to report on, so a second run with open streams reads a table back.
    const ToolRun d = runTool({"dump", "sdoc", "--dir", root.file("a")});
    EXPECT_EQ(d.code, 0) << d.err;
    // The header is 3 + 1 + 4 + 1 = 9 characters, newline included; rows after it are not
    // compared.
    EXPECT_EQ(d.out.substr(0, 9), "KOD,TEXT\n");
}
