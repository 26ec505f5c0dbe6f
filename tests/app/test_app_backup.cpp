// Backups in the program: the automatic one before packing ("/P") and rebuilding, which restores
// the tables as they were; "Резервная копия…"; "Восстановить…" with a good and a bad archive.
#include "AppFixture.h"

#include "datafolder/Backup.h"

#include <QLabel>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace dv::test {

namespace {

std::map<std::string, std::string> tableBytes(const std::string &dir)
{
    std::map<std::string, std::string> out;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() != ".ini")
            out[e.path().filename().string()] = readBytes(e.path().string());
    return out;
}

class AppBackup : public AppTest
{
protected:
    void SetUp() override
    {
        fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
        fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
        fx.db().TableBase.last();
        fx.db().TableBase.deleteRecord();   // what a pack removes for good
    }
};

} // namespace

TEST_F(AppBackup, PackingMakesABackupFirstThatRestoresTheTablesAsTheyWere)
{
    fx.close();
    const auto before = tableBytes(fx.dir());
    start({QStringLiteral("/P")});
    ASSERT_TRUE(main().isStartedUp());
    const auto backups = Backup::list(fx.dir());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].find("_pack.zip"), std::string::npos) << backups[0];
    main().close();
    ASSERT_NE(tableBytes(fx.dir()), before);   // the deleted row went

    TempDir elsewhere;
    Backup::restore(backups[0], elsewhere.path());
    EXPECT_EQ(tableBytes(elsewhere.path()), before);
}

TEST_F(AppBackup, RebuildAfterAnUncleanEndMakesABackupFirst)
{
    start({}, {}, false);
    ASSERT_TRUE(main().isStartedUp());
    const auto backups = Backup::list(fx.dir());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_NE(backups[0].find("_rebuild.zip"), std::string::npos);
}

TEST_F(AppBackup, WithoutABackupThePackAsksFirst)
{
    writeBytes(fx.dir() + "/backup", "a file where the backup folder belongs");
    start({QStringLiteral("/P")});
    ASSERT_EQ(dialogs.count(DialogKind::Confirm), 1);
    EXPECT_TRUE(dialogs.texts(DialogKind::Confirm)[0].contains(QString::fromStdString(fx.dir() + "/backup")))
        << dialogs.texts(DialogKind::Confirm)[0].toStdString();
    EXPECT_TRUE(dialogs.calls[0].cancelIsDefault);
    // Cancelled: nothing packed, the run goes on.
    EXPECT_TRUE(main().isStartedUp());
    main().close();
    dv::Table base(dv::baseSchema());
    base.setDirectory(fx.dir());
    base.openReadOnly();
    base.setIndexName("");
    EXPECT_EQ(base.recordCount(), 1);
}

TEST_F(AppBackup, BackupAndRestoreFromTheServiceMenu)
{
    start();
    const auto original = tableBytes(fx.dir());
    main().findChild<QAction *>(QStringLiteral("NBackup"))->trigger();
    ASSERT_EQ(dialogs.count(DialogKind::Inform), 1) << dialogs.last().text.toStdString();
    const auto backups = Backup::list(fx.dir());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(dialogs.last().text.contains(QString::fromStdString(backups[0])));

    // A change after the backup, then the restore brings the register back.
    base().append();
    base().fieldByName("ID").setAsInteger(77);
    base().fieldByName("LNAME").setAsString(cp("ВАСИЛЬЕВ"));
    base().post();
    ASSERT_EQ(base().recordCount(), 2);
    dialogs.clear();
    dialogs.files = {QString::fromStdString(backups[0])};
    dialogs.confirms = {true};
    main().NRestoreClick();
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    EXPECT_TRUE(base().isOpen());
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ(field("LNAME"), "АНДРЕЕВ");
    // The replaced tables were kept as a backup of their own.
    const auto after = Backup::list(fx.dir());
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NE(after[0].find("_restore"), std::string::npos);   // "_restore-2.zip" in the second of the copy
    main().close();
    EXPECT_EQ(tableBytes(fx.dir()), original);
}

TEST_F(AppBackup, ABadArchiveChangesNothingAndTheTablesStayOpen)
{
    start();
    const std::string bad = fx.dir() + "/bad.zip";
    writeBytes(bad, "PK\x03\x04 not a whole archive");
    dialogs.files = {QString::fromStdString(bad)};
    main().NRestoreClick();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_TRUE(dialogs.last().text.contains(q("Таблицы не изменены")));
    EXPECT_EQ(dialogs.count(DialogKind::Confirm), 0);
    EXPECT_TRUE(Backup::list(fx.dir()).empty());
    EXPECT_TRUE(base().isOpen());
    EXPECT_EQ(field("LNAME"), "АНДРЕЕВ");
}

} // namespace dv::test
