// SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, kill) end the program as a close of its window
// does: what is typed in the editor is posted, the tables are closed and the run is marked
// finished ("ShutDown" = "Normal"), so the next start does not take it for a crash.
#include "AppFixture.h"
#include "EditorTyping.h"
#include "StoredText.h"

#include "ui/DbEdit.h"
#include "app/EndSignals.h"

#include "editor/TFormSprav.h"

#include <QProcess>
#include <QTabWidget>

#include <csignal>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>

namespace dv::test {

namespace {

/// Whether another process holds a lock on the file (tested without keeping it).
bool lockedElsewhere(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

TEST(AppEndSignals, TheProgramEndsOnEachAsOnAWindowClose)
{
    guiApp();
    Fixture fx;
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ПЕТРОВ"}});
    fx.close();
    // A copy of the program in a folder of its own: its settings file lies beside it.
    TempDir bin, runtime, config;
    std::filesystem::copy_file(std::string(DORVESTA_BIN_DIR) + "/dorvesta", bin.file("dorvesta"));
    ::chmod(runtime.path().c_str(), 0700);
    const std::string ini = bin.file("Dorvesta.ini");
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        writeBytes(ini, "[System]\r\nShutDown=Normal\r\n");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path()));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(fx.dir()));
        p.start(QString::fromStdString(bin.file("dorvesta")), {});
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return lockedElsewhere(fx.dir() + "/sadr.dbf"); }, 15000))
            << "the program never opened its tables";
        ASSERT_TRUE(QTest::qWaitFor([&] { return IniFile(ini).readString("System", "ShutDown", "") == "Error"; }, 5000));
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(IniFile(ini).readString("System", "ShutDown", ""), "Normal");
        EXPECT_FALSE(lockedElsewhere(fx.dir() + "/base.dbf"));
    }
}

TEST_F(AppTest, AnEndSignalWhileTheEditorHoldsTypedTextPostsItAndEndsTheRun)
{
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    start();
    ASSERT_TRUE(base().isOpen());
    const int64_t row = base().recNo();
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::endRequested, &main(), [this] { closeLikeTheUser(&main()); });
    ModalWatcher editor([&](QWidget *w) {
        auto *ed = static_cast<TFormSprav *>(w);
        typeIntoFirstPageBox(ed, "INN", QStringLiteral("770112345678"));
        ::raise(SIGTERM);   // the editor stays open: the signal closes it
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    ASSERT_TRUE(waitUntil([&] { return main().isRunEnded(); }, 5000));
    EXPECT_EQ(ini().readString("System", "ShutDown", ""), "Normal");
    Table t(baseSchema());
    t.setDirectory(fx.dir());
    t.openReadOnly();
    EXPECT_EQ(storedText(t, row, "INN"), "770112345678");
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
}

} // namespace dv::test
