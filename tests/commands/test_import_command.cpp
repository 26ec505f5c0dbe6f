// The command "Импорт…" the program's way, without a window: a backup first, the rows added to the
// register's tables; when the backup or a write fails, the text to show and the tables as before.
#include "commands/ImportCommand.h"
#include "FileSizeLimit.h"
#include "Fixture.h"
#include "RecordingHost.h"
#include "TempDir.h"

#include "data/IniFile.h"
#include "datafolder/Backup.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

class ImportCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Enough certificates that the tables' files outgrow the zip of the folder.
        for (int i = 1; i <= 20; ++i)
            fx.addCertificate({{"NSPRAV", std::to_string(i)}, {"LNAME", "АБРАМОВ"}});
        for (Table *t : tables())
            t->save();
        ini = fx.writeSettings({{"Settings", {{"LastID", "100"}}}});
        writeBytes(csv.file("base.csv"), "ID,LNAME,FNAME\n10,ЯКОВЛЕВ,ИВАН\n11,БОРИСОВ,ПЕТР\n");
        fx.db().TableBase.first();
    }

    std::vector<Table *> tables() { return {&fx.db().TableBase, &fx.db().TableDohod, &fx.db().TableVychet}; }
    /// The bytes of the three tables' files.
    std::vector<std::string> files()
    {
        std::vector<std::string> bytes;
        for (const char *name : {"/base.dbf", "/dohod.DBF", "/vychet.DBF"})
            bytes.push_back(readBytes(fx.dir() + name));
        return bytes;
    }
    long long lastId() { return IniFile(ini).readInteger("Settings", "LastID", 0); }
    static long long fileSize(const std::string &path)
    {
        struct stat st{};
        return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }

    /// The files checked, then added the program's way; the text it gives.
    std::string import()
    {
        ImportCommand command(fx.db().TableBase, fx.db().TableDohod, fx.db().TableVychet, ini, host);
        EXPECT_TRUE(command.check({csv.file("base.csv")}).passed());
        return command.addToRegister([this] { ++linesFollowed; });
    }

    Fixture fx;
    TempDir csv;
    std::string ini;
    RecordingHost host;
    int linesFollowed = 0;
};

} // namespace

TEST_F(ImportCommandTest, AddsAfterABackupAndTheFirstNewCertificateIsCurrent)
{
    EXPECT_EQ(import(), "");
    EXPECT_EQ(fx.db().TableBase.recordCount(), 22);
    EXPECT_EQ(utf8(fx.db().TableBase.fieldByName("LNAME").asString()), "ЯКОВЛЕВ");
    EXPECT_EQ(Backup::list(fx.dir()).size(), 1u);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.statuses.back(), "");
}

TEST_F(ImportCommandTest, NothingIsAddedWithoutABackup)
{
    writeBytes(fx.dir() + "/backup", "not a folder");
    const std::vector<std::string> before = files();
    const std::string text = import();
    const std::string tail = "\nБез резервной копии справки не добавлены.";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(files(), before);
    EXPECT_EQ(lastId(), 100);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(ImportCommandTest, AFailedWriteTakesTheRowsAndLastIdBack)
{
    if (!FileSizeLimit::available)
        GTEST_SKIP() << "no limit of file sizes on this system";
    const std::vector<std::string> before = files();
    const long long baseSize = fileSize(fx.dir() + "/base.dbf");
    std::string text;
    {
        FileSizeLimit full(rlim_t(baseSize + 100));   // the backup fits, a new certificate does not
        text = import();
    }
    EXPECT_NE(text.find("\nСправки не добавлены."), std::string::npos) << text;
    EXPECT_EQ(Backup::list(fx.dir()).size(), 1u) << text;
    EXPECT_EQ(files(), before);
    EXPECT_EQ(lastId(), 100);
    EXPECT_EQ(linesFollowed, 1);
    for (Table *t : tables())
        EXPECT_TRUE(t->isOpen());
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(host.waitDepth, 0);
}
