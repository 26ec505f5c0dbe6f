// A command that fails part way (here: the disk is full for dohod.DBF) cancels what it left
// pending and takes back what it wrote: every table is back in Browse, the line filters follow
// the current certificate, and what was stored before stays as it was.
#include "AppFixture.h"

#include "FileSizeLimit.h"

#include <filesystem>
#include <fstream>
#include <functional>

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

/// A command of the register that writes rows.
struct WritingCommand
{
    const char *name;
    std::function<void(TFormMain &)> run;
    friend void PrintTo(const WritingCommand &c, std::ostream *os) { *os << c.name; }
};

class AFailedWrite : public AppFailures, public ::testing::WithParamInterface<WritingCommand>
{
protected:
    /// Where the rows of a table's file start: a write there or past it fails under a limit of
    /// this size, the folder's small files are still written.
    static uintmax_t firstRowOffset(Table &t)
    {
        std::ifstream in(t.filePath(), std::ios::binary);
        unsigned char header[10] = {};
        in.read(reinterpret_cast<char *>(header), sizeof header);
        return header[8] | (header[9] << 8);
    }
};

} // namespace

// Whichever command a write fails in, the register shows what it showed: every table in Browse,
// the certificates in their order and filter on the row the user stood on, the lines following it.
// (The folder's records of the command are small: the limit lets them through.)
TEST_P(AFailedWrite, LeavesEveryTableShowingWhatItShowed)
{
    int number = 0;
    for (const char *name : {"ВАСИЛЬЕВ", "БОРИСОВ", "АНДРЕЕВ"}) {
        const long long id =
            fx.addCertificate({{"NSPRAV", std::to_string(++number)}, {"LNAME", name}, {"MARK", "Ц"}});
        fx.addIncome(id, "1010", "100", "", "");
    }
    start();
    ASSERT_TRUE(base().isOpen());
    base().setIndexName("NAME");
    base().setFiltered(true);   // the marked certificates, which all three are
    base().first();
    base().next();   // БОРИСОВ
    const long long id = std::llround(base().fieldByName("ID").asFloat());
    const std::string filter = base().filter();
    const bool filtered = base().filtered();
    const int lines = db().TableDohod.recordCount();
    ASSERT_EQ(lines, 1);
    dialogs.confirms = {true};
    {
        FileSizeLimit full(firstRowOffset(base()));
        ModalWatcher editor;   // must not open
        GetParam().run(main());
        QTest::qWait(20);
        EXPECT_FALSE(editor.seen());
    }
    EXPECT_GE(dialogs.count(DialogKind::Error), 1);
    expectAllBrowse();
    for (Table *t : db().all())
        EXPECT_FALSE(t->controlsDisabled()) << t->tableName();
    EXPECT_EQ(base().indexName(), "NAME");
    EXPECT_EQ(base().filter(), filter);
    EXPECT_EQ(base().filtered(), filtered);
    EXPECT_EQ(base().recordCount(), 3);
    EXPECT_EQ(std::llround(base().fieldByName("ID").asFloat()), id);
    EXPECT_EQ(db().TableDohod.filter(), Database::idFilter(id));
    EXPECT_EQ(db().TableVychet.filter(), Database::idFilter(id));
    EXPECT_EQ(db().TableDohod.recordCount(), lines);
}

INSTANTIATE_TEST_SUITE_P(Register, AFailedWrite,
                         ::testing::Values(WritingCommand{"AddCertificate", [](TFormMain &m) { m.N4Click(); }},
                                           WritingCommand{"RenumberByName", [](TFormMain &m) { m.N10Click(); }}),
                         [](const ::testing::TestParamInfo<WritingCommand> &info) { return std::string(info.param.name); });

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
