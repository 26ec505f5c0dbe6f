// One running program: the lock decides, the local socket brings the first instance forward;
// and the real program in two processes.
#include "Fixture.h"
#include "GuiApp.h"
#include "app/SingleInstance.h"
#include "TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv::test {

TEST(AppInstance, LockDecidesAndTheSocketBringsTheFirstForward)
{
    guiApp();
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    SingleInstance first(folder);
    SingleInstance second(folder);
    EXPECT_FALSE(second.forwardToRunning());   // nobody claimed yet (the first is starting up)
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    EXPECT_TRUE(second.forwardToRunning());
    EXPECT_TRUE(raised.wait(15000));
    EXPECT_FALSE(second.claim());
}

namespace {

/// A copy of the program in a folder of its own (its settings file lies beside it), run on a
/// data folder with runtime and configuration folders of the test.
class Program
{
public:
    Program()
    {
        std::filesystem::copy_file(std::string(DORVESTA_BIN_DIR) + "/dorvesta", bin.file("dorvesta"));
        ::mkdir(runtime.path().c_str(), 0700);
        ::chmod(runtime.path().c_str(), 0700);
    }
    void writeSettings(const std::string &text) { writeBytes(bin.file("Dorvesta.ini"), text); }
    std::unique_ptr<QProcess> start(const std::string &dataDir)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(config.path()));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(QString::fromStdString(dataDir));
        p->start(QString::fromStdString(bin.file("dorvesta")), {});
        p->waitForStarted(5000);
        return p;
    }
    /// Whether a running copy holds the lock (tested without taking it).
    bool locked() const
    {
        const int fd = ::open(runtime.file("dorvesta.lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct flock lk {};
        lk.l_type = F_WRLCK;
        lk.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
        ::close(fd);
        return held;
    }

    TempDir bin, runtime, config;
};

bool waitFor(const std::function<bool()> &ready, int ms)
{
    return QTest::qWaitFor(ready, ms);
}

} // namespace

TEST(AppInstance, SecondProcessEndsAndTheFirstRunsOn)
{
    guiApp();
    Fixture fx;
    fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ПЕТРОВ"}});
    fx.close();
    Program program;
    program.writeSettings("[System]\r\nShutDown=Normal\r\n");
    auto first = program.start(fx.dir());
    ASSERT_TRUE(waitFor([&] { return program.locked(); }, 15000)) << "the first instance never got going";
    auto second = program.start(fx.dir());
    ASSERT_TRUE(second->waitForFinished(15000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    first->kill();
    first->waitForFinished(5000);
}

TEST(AppInstance, StartDuringAnotherStartUpIsNotRefused)
{
    guiApp();
    Fixture fx;
    fx.close();
    Program program;   // no settings file: the first start stops at the unclean-shutdown message
    auto first = program.start(fx.dir());
    auto second = program.start(fx.dir());
    EXPECT_FALSE(second->waitForFinished(1500));   // not turned away
    EXPECT_FALSE(program.locked());
    for (auto *p : {first.get(), second.get()}) {
        p->kill();
        p->waitForFinished(5000);
    }
}

} // namespace dv::test
