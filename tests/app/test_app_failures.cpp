// A command that fails part way (here: the disk is full for dohod.DBF) cancels what it left
// pending and takes back what it wrote: every table is back in Browse, the line filters follow
// the current certificate, and what was stored before stays as it was.
#include "AppFixture.h"

#include "FileSizeLimit.h"

#include <filesystem>

namespace dv::test {

namespace {

class AppFailures : public AppTest
{
protected:
    Database &db() { return main().db(); }
    uintmax_t sizeOf(Table &t) { return std::filesystem::file_size(t.filePath()); }
    void expectAllBrowse()
    {
        for (Table *t : db().all()) {
            SCOPED_TRACE(t->tableName());
            EXPECT_EQ(t->state(), TableState::Browse);
        }
    }
};

} // namespace

TEST_F(AppFailures, FailedLineWriteWhileAddingLeavesEveryTableInBrowse)
{
    const long long first = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    // More income lines than the certificates table holds bytes: a limit at the size of
    // dohod.DBF lets the certificate row through and stops the first new line.
    for (int i = 0; i < 400; ++i)
        fx.addIncome(first, "1010", "100", "", "");
    start();
    ASSERT_TRUE(base().isOpen());
    const uintmax_t dohodSize = sizeOf(db().TableDohod);
    ASSERT_LT(sizeOf(base()) + 4096, dohodSize);
    const uintmax_t vychetSize = sizeOf(db().TableVychet);
    const uintmax_t baseSize = sizeOf(base());
    {
        FileSizeLimit full(dohodSize);
        ModalWatcher editor;   // must not open
        main().N4Click();
        handlePosted();   // an editor opened late would show now
        EXPECT_FALSE(editor.seen());
    }
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1) << dialogs.last().text.toStdString();
    expectAllBrowse();
    // The certificate and the lines it got are taken back as one: the tables are as they were,
    // the first certificate is current and the line filters follow it.
    EXPECT_EQ(base().recordCount(), 1);
    const long long id = std::llround(base().fieldByName("ID").asFloat());
    EXPECT_EQ(id, first);
    EXPECT_EQ(db().TableDohod.filter(), Database::idFilter(id));
    EXPECT_EQ(db().TableVychet.filter(), Database::idFilter(id));
    EXPECT_EQ(db().TableDohod.recordCount(), 400);
    EXPECT_EQ(sizeOf(base()), baseSize);
    EXPECT_EQ(sizeOf(db().TableDohod), dohodSize);
    EXPECT_EQ(sizeOf(db().TableVychet), vychetSize);
    // Moving on works: no table repeats the error, and the next certificate can be added.
    dialogs.clear();
    base().first();
    EXPECT_EQ(db().TableDohod.recordCount(), 400);
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
    {
        ModalWatcher editor;
        main().N4Click();
        handlePosted();
    }
    EXPECT_EQ(base().recordCount(), 2);
    EXPECT_EQ(db().TableDohod.recordCount(), 8);
}

// A [Default] value longer than its field used to stop every add: the part that fits is taken
// and the setting named once. A certificate number past 32 bits numbers the next one after it.
TEST_F(AppFailures, LongDefaultsAndTenDigitNumbersDoNotStopAdding)
{
    fx.addCertificate({{"NSPRAV", "2147483648"}, {"LNAME", "ИВАНОВ"}});
    start({}, {{"Default", {{"Country", "RUSSIA"}, {"Docum", "21"}, {"Status", "9999999"}}}});
    ASSERT_TRUE(base().isOpen());
    ModalWatcher editor;
    main().N4Click();
    handlePosted();
    EXPECT_TRUE(editor.seen());
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    ASSERT_EQ(dialogs.count(DialogKind::Warn), 1);
    EXPECT_TRUE(dialogs.texts(DialogKind::Warn)[0].contains(QStringLiteral("Country, Status")))
        << dialogs.texts(DialogKind::Warn)[0].toStdString();
    EXPECT_EQ(field("COUNTRY"), "RUS");
    EXPECT_EQ(field("DOCUM"), "21");
    EXPECT_EQ(base().fieldByName("STATUS").asFloat(), 1);
    EXPECT_EQ(field("NSPRAV"), "2147483649");
    EXPECT_EQ(base().recordCount(), 2);
}

} // namespace dv::test
