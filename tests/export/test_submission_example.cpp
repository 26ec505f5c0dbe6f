// The submission file as a whole: the example file rebuilt byte for byte, the walk over marked
// rows in the register's order, the file written to disk under its name.
#include "SubmissionFixture.h"
#include "TempDir.h"

#include "data/CommandHost.h"
#include "export/ExportError.h"
#include "certificate/ValueText.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

TEST(SubmissionExample, RebuiltByteForByte)
{
    SubmissionFixture fx;
    const std::string bytes = fx.bytes();
    EXPECT_EQ(fileLines(bytes), SubmissionFixture::exampleLines());
    EXPECT_EQ(bytes, fileBytes(SubmissionFixture::exampleLines()));
    // Code page 866 by its own bytes, not only through the converter: "ИдФайл:".
    EXPECT_EQ(bytes.substr(0, 7), std::string("\x88\xA4\x94\xA0\xA9\xAB:"));
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "===\r\n");
}

TEST(SubmissionExample, MarkedRowsInTheRegistersOrder)
{
    // Ten rows, three of them marked; the file follows the active index, whichever it is.
    SubmissionFixture fx(Fields{{"MARK", ""}});
    const char *names[] = {"ЯКОВЛЕВ", "БОРИСОВ", "ВАСИЛЬЕВ", "ГРИГОРЬЕВ", "ДМИТРИЕВ", "ЕГОРОВ", "ЖУКОВ"};
    for (int i = 0; i < 7; ++i) {
        Fields f = SubmissionFixture::exampleCertificate();
        f["NSPRAV"] = std::to_string(10 + i);
        f["LNAME"] = names[i];
        f["MARK"] = (i == 0 || i == 3 || i == 5) ? "Ц" : "";
        const long long id = fx.addCertificate(f);
        fx.addIncome(id, "100" + std::to_string(i), "1", "", "");
    }
    auto documents = [&fx]() {
        std::vector<std::string> found;
        for (const std::string &l : fileLines(fx.bytes(3)))
            if (l.rfind("ФИО:", 0) == 0 || l.rfind("ДоходВид:", 0) == 0 || l.rfind("КолДок:", 0) == 0)
                found.push_back(l);
        return found;
    };
    Table &base = fx.db().TableBase;
    base.setIndexName("NSPRAV");
    EXPECT_EQ(documents(), (std::vector<std::string>{
                               "КолДок:3",
                               "ФИО:ЯКОВЛЕВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1000,1.00,0,0.00",
                               "ФИО:ГРИГОРЬЕВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1003,1.00,0,0.00",
                               "ФИО:ЕГОРОВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1005,1.00,0,0.00"}));
    base.setIndexName("NAME");
    EXPECT_EQ(documents(), (std::vector<std::string>{
                               "КолДок:3",
                               "ФИО:ГРИГОРЬЕВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1003,1.00,0,0.00",
                               "ФИО:ЕГОРОВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1005,1.00,0,0.00",
                               "ФИО:ЯКОВЛЕВ,ИВАН,СЕРГЕЕВИЧ", "ДоходВид:1000,1.00,0,0.00"}));
}

TEST(SubmissionExample, CountThatDisagreesWithTheMarksIsRefused)
{
    SubmissionFixture fx;
    EXPECT_THROW(fx.bytes(2), ExportError);
}

TEST(SubmissionExample, WrittenToDiskUnderItsNameAndNFileAdvanced)
{
    SubmissionFixture fx;
    TempDir out;
    IniFile ini(fx.ini);
    NullHost host;
    const std::string path = exportSubmissionFile(fx.db(), ini, out.path(), 1, host, fixedClock());
    EXPECT_EQ(path, out.file("S5678903.txt"));
    EXPECT_EQ(readBytes(path), fileBytes(SubmissionFixture::exampleLines()));
    EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});   // no temporary left
    EXPECT_EQ(ini.readInteger("Settings", "NFile", 0), 4);

    // A folder given with its trailing slash is used as it stands; the next number is used.
    EXPECT_EQ(exportSubmissionFile(fx.db(), ini, out.path() + "/", 1, host, fixedClock()),
              out.file("S5678904.txt"));
    EXPECT_EQ(ini.readInteger("Settings", "NFile", 0), 5);
}

TEST(SubmissionExample, WithoutAutomaticNumberingTheSameNameIsReused)
{
    SubmissionFixture fx({}, Settings{{"Settings", {{"NFileA", "0"}}}});
    TempDir out;
    writeBytes(out.file("S5678903.txt"), "an earlier file");
    IniFile ini(fx.ini);
    NullHost host;
    exportSubmissionFile(fx.db(), ini, out.path(), 1, host, fixedClock());
    exportSubmissionFile(fx.db(), ini, out.path(), 1, host, fixedClock());
    EXPECT_EQ(readBytes(out.file("S5678903.txt")), fileBytes(SubmissionFixture::exampleLines()));
    EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    EXPECT_EQ(ini.readString("Settings", "NFile", ""), "3");
}
