// dorvesta-tool export, run as a separate process on a closed data folder.
#include "SubmissionFixture.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Runs the export command as a child process on the fixture's closed tables and checks the file it
// makes, its stdout and stderr, its exit code and the NFile counter. Runs go through tool, which
// puts the command name in front of the arguments; nfile reads the settings file anew and so sees
// what the child wrote. A complete file moves NFile from 3 to 4, while printing to stdout or
// failing leaves it at 3.
class ExportCli : public ::testing::Test
{
protected:
    // The arguments are taken by value, so putting the command in front does not change the
    // caller's list.
    ToolRun tool(std::vector<std::string> args)
    {
        args.insert(args.begin(), "export");
        return runTool(args);
    }
    ToolRun exportTo(const std::string &folder)
    {
        return tool({"--out", folder, "--dir", fx.dir(), "--ini", fx.ini});
    }
    int nfile() { return IniFile(fx.ini).readInteger("Settings", "NFile", 0); }

    void SetUp() override { fx.close(); }   // the tool opens the tables itself

    SubmissionFixture fx;
    TempDir out;
};

} // namespace

TEST_F(ExportCli, WritesTheFileAndPrintsItsPath)
{
    const ToolRun r = exportTo(out.path());
    EXPECT_EQ(r.code, 0) << r.err;
    // The name ends in the file number padded to two digits: NFile was 3, hence 03.
    EXPECT_EQ(r.out, out.file("S5678903.txt") + "\n");
    std::vector<std::string> lines = fileLines(readBytes(out.file("S5678903.txt")));
    ASSERT_EQ(lines.size(), SubmissionFixture::exampleLines().size());
    EXPECT_EQ(lines[9], SubmissionFixture::exampleLines()[9]);
    EXPECT_EQ(lines.back(), "===");
    EXPECT_EQ(nfile(), 4);
}

TEST_F(ExportCli, StdoutGivesTheBytesAndKeepsTheNumber)
{
    const ToolRun r = tool({"--stdout", "--dir", fx.dir(), "--ini", fx.ini});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines = fileLines(r.out);
    std::vector<std::string> expected = SubmissionFixture::exampleLines();
    ASSERT_EQ(lines.size(), expected.size());
    lines[0] = expected[0];   // the moment of writing
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(nfile(), 3);
    EXPECT_TRUE(listDir(out.path()).empty());
}

TEST_F(ExportCli, RefusalsAndFailures)
{
    // The check on and failing: its lines in UTF-8, exit 1, no file.
    IniFile(fx.ini).writeString("System", "Check", "1");
    // Year stays empty for the rest of the test. The later cases get past it because Check is set
    // back to 0.
    IniFile(fx.ini).writeString("Settings", "Year", "");
    ToolRun r = exportTo(out.path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Отчетный год\""),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(listDir(out.path()).empty());

    // Nobody marked: the warning, exit 1.
    IniFile(fx.ini).writeString("System", "Check", "0");
    TempDir empty;
    {
        // A fixture with no certificates stands in for the data folder, while the settings are
        // still those of fx.
        Fixture blank;
        blank.close();
        r = tool({"--out", out.path(), "--dir", blank.dir(), "--ini", fx.ini});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Нет отмеченных физ.лиц"), std::string::npos) << r.err;

    // The folder gone, an INN that is no number, tables missing, a bad command line: exit 2.
    r = exportTo(out.file("gone"));
    // The output folder is not made on demand: a missing one is a write error naming the full path
    // of the intended file.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Ошибка записи файла " + out.file("gone") + "/S5678903.txt"), std::string::npos) << r.err;
    IniFile(fx.ini).writeString("Settings", "INN", "../12345678");
    r = exportTo(out.path());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("ИНН"), std::string::npos) << r.err;
    r = tool({"--out", out.path(), "--dir", empty.path(), "--ini", fx.ini});
    EXPECT_EQ(r.code, 2);
    // The command line must name one destination: none is refused here, both on the next line.
    EXPECT_EQ(tool({"--dir", fx.dir()}).code, 2);
    EXPECT_EQ(tool({"--out", out.path(), "--stdout"}).code, 2);
    // One look after all the refusals covers them together: no file, not even a partial one, and
    // no number used up.
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(nfile(), 3);
}
