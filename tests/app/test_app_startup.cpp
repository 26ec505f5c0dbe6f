// Start-up and shutdown of the program over a data folder: clean and unclean previous runs,
// "/R" and "/P", a table that cannot be opened, the autosave timer, Save.
#include "AppFixture.h"

#include "ui/DbGrid.h"
#include "Immutable.h"
#include "app/TFormNastr.h"
#include "ui/WaitCursor.h"

#include <QTimer>

#include <filesystem>
#include <map>

namespace dv::test {

namespace {

const QString kOpening = QStringLiteral("Открытие БД . . .");
const QString kRebuilding = QStringLiteral("Переиндексация БД . . .");
const QString kPacking = QStringLiteral("Упаковка БД . . .");

class AppStartup : public AppTest
{
protected:
    void SetUp() override
    {
        fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
        const long long first = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
        fx.addIncome(first, "1010", "100", "", "");
    }
};

} // namespace

TEST_F(AppStartup, CleanPreviousRunOpensQuietly)
{
    start();
    EXPECT_TRUE(main().isStartedUp());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0"));
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(splashLines(), QStringList{kOpening});
    EXPECT_EQ(main().splash(), nullptr);
    EXPECT_EQ(utf8(ini().readString("System", "ShutDown", "")), "Error");
    // The register in number order, the line tables on the first certificate.
    EXPECT_EQ(field("LNAME"), "АНДРЕЕВ");
    EXPECT_EQ(main().db().TableDohod.filter(), "ID=3");
    EXPECT_EQ(main().db().TableDohod.recordCount(), 1);
    EXPECT_EQ(ui::WaitCursor::depth(), 0);

    main().close();
    EXPECT_TRUE(main().isRunEnded());
    EXPECT_FALSE(base().isOpen());
    EXPECT_EQ(utf8(ini().readString("System", "ShutDown", "")), "Normal");
}

TEST_F(AppStartup, UncleanPreviousRunIsReportedAndRebuildsOnce)
{
    struct Case { const char *name; QStringList args; bool clean; QStringList lines; bool message; };
    const Case cases[] = {
        {"missing settings file", {}, false, {kRebuilding, kOpening}, true},
        {"/R after a clean run", {QStringLiteral("/R")}, true, {kRebuilding, kOpening}, false},
        {"/r and /p in small letters", {QStringLiteral("/p"), QStringLiteral("/r")}, true,
         {kRebuilding, kOpening, kPacking}, false},
        {"/R after an unclean run adds nothing", {QStringLiteral("/R"), QStringLiteral("/P")}, false,
         {kRebuilding, kOpening, kPacking}, true},
        {"look-alike arguments do nothing", {QStringLiteral("-P"), QStringLiteral("/PACK"), QStringLiteral("R")},
         true, {kOpening}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        std::filesystem::remove(iniPath());
        start(c.args, {}, c.clean);
        EXPECT_EQ(splashLines(), c.lines);
        ASSERT_EQ(dialogs.count(DialogKind::Inform), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(dialogs.calls[0].caption, q("Внимание !"));
            EXPECT_EQ(dialogs.calls[0].text, q("Предыдущее завершение программы было аварийным !\n"
                                               "Необходимо переиндексировать базы данных."));
        }
        EXPECT_TRUE(main().isStartedUp());
        EXPECT_EQ(base().recordCount(), 2);
        main().close();
        windows.reset();
        fx.open();
    }
}

TEST_F(AppStartup, PackRemovesDeletedRowsForGood)
{
    fx.db().TableBase.last();
    fx.db().TableBase.deleteRecord();
    const auto size = [&] { return std::filesystem::file_size(fx.dir() + "/base.dbf"); };
    fx.close();
    const auto before = size();
    fx.open();
    start({QStringLiteral("/P")});
    EXPECT_TRUE(main().isStartedUp());
    EXPECT_EQ(base().recordCount(), 1);
    main().close();
    EXPECT_LT(size(), before);
}

TEST_F(AppStartup, TableThatCannotBeOpenedIsReportedAndTheRunEnds)
{
    fx.close();
    std::filesystem::remove(fx.dir() + "/sadr.dbf");
    windows = std::make_unique<AppWindows>(StartOptions{{}, fx.dir() + "/", fx.dir()});
    fx.writeSettings({{"System", {{"ShutDown", "Normal"}}}});
    main().show();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_EQ(dialogs.calls[0].caption, q("Ошибка !"));
    EXPECT_TRUE(dialogs.calls[0].text.startsWith(q("Не удается открыть базы данных !")));
    EXPECT_TRUE(main().isRunEnded());
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(base().isOpen());
    EXPECT_EQ(utf8(ini().readString("System", "ShutDown", "")), "Normal");
}

TEST_F(AppStartup, TablesHeldByAnotherCopyAreRefusedBeforeAnythingReadsOrWritesTheFolder)
{
    // The fixture keeps the tables open, as a running copy of the program would: its run mark
    // "Error" is its own and must lead to no rebuild, no backup and no pack here.
    struct Case { const char *name; QStringList args; const char *shutDown; };
    const Case cases[] = {
        {"the other copy's run mark", {}, "Error"},
        {"a clean mark", {}, "Normal"},
        {"/R", {QStringLiteral("/R")}, "Normal"},
        {"/P after an unclean mark", {QStringLiteral("/P")}, "Error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        fx.writeSettings({{"System", {{"ShutDown", c.shutDown}}}});
        std::map<std::string, std::string> files;
        for (const std::string &name : listDir(fx.dir()))
            files[name] = readBytes(fx.dir() + "/" + name);
        windows = std::make_unique<AppWindows>(StartOptions{c.args, fx.dir() + "/", fx.dir()});
        main().show();
        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].kind, DialogKind::Error);
        EXPECT_EQ(dialogs.calls[0].caption, q("Ошибка !"));
        EXPECT_TRUE(dialogs.calls[0].text.startsWith(q("Не удается открыть базы данных !"))) << dialogs.calls[0].text.toStdString();
        EXPECT_TRUE(dialogs.calls[0].text.contains(q("открыта другой копией программы"))) << dialogs.calls[0].text.toStdString();
        EXPECT_TRUE(main().isRunEnded());
        EXPECT_FALSE(main().isVisible());
        windows.reset();
        std::map<std::string, std::string> after;
        for (const std::string &name : listDir(fx.dir()))
            after[name] = readBytes(fx.dir() + "/" + name);
        EXPECT_TRUE(after == files) << "the folder changed";   // no backup folder either
    }
}

TEST_F(AppStartup, RebuildAfterAnUncleanEndMakesATruncatedLineTableWholeAndSaysWhatWasLost)
{
    fx.close();
    const std::string lines = fx.dir() + "/dohod.DBF";
    std::filesystem::resize_file(lines, std::filesystem::file_size(lines) - 10);   // a power loss, say
    windows = std::make_unique<AppWindows>(StartOptions{{}, fx.dir() + "/", fx.dir()});
    main().show();   // no settings file: an unclean end, so the indexes are rebuilt
    ASSERT_EQ(dialogs.count(DialogKind::Inform), 2);
    const QString loss = dialogs.texts(DialogKind::Inform).at(1);
    EXPECT_TRUE(loss.contains(q("dohod.DBF"))) << loss.toStdString();
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
    EXPECT_TRUE(main().isStartedUp());
    EXPECT_EQ(main().db().TableDohod.recordCount(), 0);   // its one line was cut short
}

TEST_F(AppStartup, RebuildThatFailsStopsStartUpBeforeTheTablesOpen)
{
    // A table that is no dBASE table at all: the rebuild fails on it. (A folder that cannot be
    // written is opened for viewing, without a rebuild: AppViewOnly.)
    fx.close();
    writeBytes(fx.dir() + "/sreg.dbf", std::string(600, 'x'));
    windows = std::make_unique<AppWindows>(StartOptions{{}, fx.dir() + "/", fx.dir()});
    main().show();
    ASSERT_EQ(dialogs.count(DialogKind::Inform), 1);
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_FALSE(dialogs.texts(DialogKind::Error).at(0).isEmpty());
    EXPECT_FALSE(main().isStartedUp());
    EXPECT_FALSE(base().isOpen());
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0"));
    EXPECT_FALSE(main().findChild<QAction *>(QStringLiteral("N5"))->isEnabled());
    // Adding and the reference books stay enabled, and say why they cannot work.
    for (const char *action : {"N4", "N14"}) {
        SCOPED_TRACE(action);
        const int errorsBefore = dialogs.count(DialogKind::Error);
        main().findChild<QAction *>(QString::fromUtf8(action))->trigger();
        ASSERT_EQ(dialogs.count(DialogKind::Error), errorsBefore + 1);
        EXPECT_TRUE(dialogs.texts(DialogKind::Error).last().startsWith(q("Базы данных не открыты.")));
    }
    // The run never marked itself unfinished, so the next start rebuilds again.
    main().close();
    EXPECT_EQ(utf8(ini().readString("System", "ShutDown", "<missing>")), "<missing>");
}

TEST_F(AppStartup, AutosaveTimerFollowsTheSettings)
{
    struct Case { const char *timer; const char *minutes; bool active; int interval; };
    for (const Case &c : {Case{"1", "5", true, 300000}, Case{"0", "5", false, 300000},
                          Case{"1", "0", false, -1}, Case{"", "", false, 600000}}) {
        SCOPED_TRACE(std::string(c.timer) + "/" + c.minutes);
        Settings s;
        if (*c.timer)
            s["Settings"]["Timer"] = c.timer;
        if (*c.minutes)
            s["Settings"]["TimerInt"] = c.minutes;
        start({}, s);
        EXPECT_EQ(main().timer()->isActive(), c.active);
        if (c.interval > 0)
            EXPECT_EQ(main().timer()->interval(), c.interval);
        main().close();
        windows.reset();
        fx.open();
    }
}

TEST_F(AppStartup, SaveWithAndWithoutAPendingEdit)
{
    start();
    const std::string file = fx.dir() + "/base.dbf";
    // Nothing pending: the tables are only made durable, nothing is asked or reported.
    main().N17Click();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(main().statusText(), QString());
    EXPECT_EQ(ui::WaitCursor::depth(), 0);

    base().edit();
    base().fieldByName("LNAME").setAsString(cp("АНДРЕЕВСКИЙ"));
    EXPECT_EQ(readBytes(file).find(cp("АНДРЕЕВСКИЙ")), std::string::npos);
    main().N17Click();
    EXPECT_EQ(base().state(), TableState::Browse);
    EXPECT_NE(readBytes(file).find(cp("АНДРЕЕВСКИЙ")), std::string::npos);
    EXPECT_EQ(main().statusText(), QString());
}

TEST_F(AppStartup, TimerSavesWhileAModalWindowIsOpen)
{
    start();
    main().timer()->setInterval(20);
    main().timer()->start();
    base().edit();
    base().fieldByName("FNAME").setAsString(cp("ПЁТР"));
    bool pendingDuringModal = false;
    ModalWatcher closer([&](QWidget *w) {
        // The timer ticks inside the modal window's own loop and saves.
        pendingDuringModal = !waitUntil([&] { return !base().isEditing(); });
        static_cast<QDialog *>(w)->accept();
    });
    main().N12Click();
    ASSERT_TRUE(closer.seen());
    EXPECT_FALSE(pendingDuringModal);
    EXPECT_EQ(base().fieldByName("FNAME").asString(), cp("ПЁТР"));
}

} // namespace dv::test
