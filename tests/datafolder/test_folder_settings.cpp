// The settings follow the data folder: a folder's own Dorvesta.ini wins over the program's, the
// tool's --ini wins over both, and a folder without one keeps using the program's.
#include "Fixture.h"
#include "data/IniFile.h"
#include "TempDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

using namespace dv::test;

TEST(FolderSettings, TheFolderOwnFileWinsWhateverItsCase)
{
    TempDir program, data;
    EXPECT_EQ(dv::settingsFilePath(program.path() + "/", data.path()), program.file("Dorvesta.ini"));
    writeBytes(data.file("DORVESTA.INI"), "[Settings]\r\nYear=2025\r\n");
    EXPECT_EQ(dv::settingsFilePath(program.path() + "/", data.path()), data.file("DORVESTA.INI"));
    EXPECT_EQ(dv::folderSettingsPath(data.path() + "/"), data.file("DORVESTA.INI"));
    TempDir empty;
    EXPECT_EQ(dv::folderSettingsPath(empty.path()), empty.file("Dorvesta.ini"));
}

TEST(FolderSettings, TheToolReadsTheFolderFileUnlessIniIsGiven)
{
    Fixture fx;
    fx.close();
    const std::string yearMissing = "\"Отчетный год\"";
    // No file of its own: the program's settings (beside the tool) hold no year here.
    ToolRun r = runTool({"check", "--dir", fx.dir(), "--ini", fx.dir() + "/none.ini"});
    EXPECT_EQ(r.code, 2);   // a given settings file must exist
    fx.writeSettings({{"Settings", {{"Year", "2025"}}}});
    r = runTool({"check", "--dir", fx.dir()});
    EXPECT_EQ(r.out.find(yearMissing), std::string::npos) << r.out;
    const std::string other = fx.writeSettings({{"Settings", {{"INN", "1"}}}}, "other.ini");
    r = runTool({"check", "--dir", fx.dir(), "--ini", other});
    EXPECT_NE(r.out.find(yearMissing), std::string::npos) << r.out;
}
