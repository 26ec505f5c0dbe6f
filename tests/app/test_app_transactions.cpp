// The program and commands over several tables: one left unfinished by a killed run is taken back
// at the next start, before anything reads the tables, and the user is told; adding and deleting a
// certificate leave no record of theirs behind.
#include "AppFixture.h"

#include "data/FolderTransaction.h"

#include <filesystem>

namespace dv::test {

TEST_F(AppTest, AnImportCutShortIsTakenBackAtStartUpAndSaid)
{
    const long long id = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addIncome(id, "1010", "100", "", "");
    fx.close();
    fx.writeSettings({{"System", {{"ShutDown", "Normal"}, {"LastID", "3"}}}});
    const std::string before = readBytes(fx.dir() + "/base.dbf");
    {
        // The certificate rows of an import are in, its lines are not: the run was killed.
        auto tx = FolderTransaction::appending(fx.dir(), "Импорт справок",
                                               {fx.dir() + "/base.dbf", fx.dir() + "/dohod.DBF", fx.dir() + "/vychet.DBF"});
        tx->noteLastId(iniPath(), 3, 5);
        ini().writeString("System", "LastID", "5");
        Table t(baseSchema());
        t.setDirectory(fx.dir());
        t.open();
        for (const char *n : {"4", "5"}) {
            t.append();
            t.fieldByName("ID").setAsString(n);
            t.post();
        }
        t.close();
        tx->release();
    }
    start({}, {}, false);
    ASSERT_TRUE(main().isStartedUp());
    ASSERT_EQ(dialogs.count(DialogKind::Inform), 1);
    EXPECT_EQ(dialogs.calls[0].caption, q("Внимание !"));
    EXPECT_TRUE(dialogs.calls[0].text.contains(q("«Импорт справок» была прервана"))) << dialogs.calls[0].text.toStdString();
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ(field("LNAME"), "АНДРЕЕВ");
    EXPECT_EQ(main().db().TableDohod.recordCount(), 1);
    EXPECT_EQ(ini().readInteger("System", "LastID", 0), 3);
    main().close();
    EXPECT_EQ(readBytes(fx.dir() + "/base.dbf"), before);
}

TEST_F(AppTest, AddingAndDeletingLeaveNoRecordBehind)
{
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    start();
    {
        ModalWatcher editor;
        main().N4Click();
        handlePosted();
        EXPECT_TRUE(editor.seen());
    }
    EXPECT_EQ(base().recordCount(), 2);
    EXPECT_EQ(main().db().TableDohod.recordCount(), 8);
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(fx.dir())));
    dialogs.confirms = {true};
    main().N5Click();
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(fx.dir())));
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    main().close();
    EXPECT_EQ(recoverFolder(fx.dir()).outcome, FolderRecovery::Outcome::Nothing);
}

} // namespace dv::test
