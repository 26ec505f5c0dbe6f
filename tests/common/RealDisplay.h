// What depends on a window frame is tried under a real window manager: Xvfb on a free display
// with openbox on it, and a test of this program run again there on the xcb platform.
//
//   TEST(Placement, UnderAWindowManager)          // the driver, on the offscreen platform
//   {
//       RealDisplay display;
//       if (!display.ok())
//           GTEST_SKIP() << display.why();
//       EXPECT_EQ(display.runTest("PlacementOnDisplay.*"), 0) << display.output();
//   }
//   TEST(PlacementOnDisplay, ThreeStarts)          // the test itself: skipped unless on a display
//   {
//       if (!onRealDisplay())
//           GTEST_SKIP();
//       ...
//   }
#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>

namespace dv::test {

/// True when this process runs on the xcb platform for a driver (see RealDisplay::runTest).
inline bool onRealDisplay()
{
    const char *p = std::getenv("DORVESTA_TEST_PLATFORM");
    return p && std::strcmp(p, "xcb") == 0 && std::getenv("DISPLAY");
}

class RealDisplay
{
public:
    RealDisplay()
    {
        // One real display at a time on the machine: parallel test runs would otherwise starve
        // each other's window managers, and frames would come late or not at all.
        m_lock = ::open("/tmp/dorvesta-test-real-display.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_lock >= 0)
            ::flock(m_lock, LOCK_EX);
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
        if (xvfb.isEmpty() || openbox.isEmpty() || xprop.isEmpty()) {
            m_why = "Xvfb, openbox or xprop is not installed (scripts/install-deps.sh installs them)";
            return;
        }
        // A free display chosen by the server itself, so that parallel tests never meet.
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        QString number;
        for (int i = 0; i < 100 && number.isEmpty(); ++i) {
            m_server.waitForReadyRead(100);
            number = QString::fromLatin1(m_server.readAllStandardOutput()).trimmed();
            if (m_server.state() == QProcess::NotRunning)
                break;
        }
        if (number.isEmpty()) {
            m_why = "Xvfb did not start";
            return;
        }
        m_display = QLatin1Char(':') + number;
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        m_wm.setProcessEnvironment(m_env);
        m_wm.start(openbox, {});
        // The window manager is up once it has claimed the root window.
        for (int i = 0; i < 100; ++i) {
            QProcess probe;
            probe.setProcessEnvironment(m_env);
            probe.start(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            probe.waitForFinished(2000);
            if (probe.readAllStandardOutput().contains("window id")) {
                // The manager claims the root before it has finished starting: a window mapped
                // at that moment would stay unframed.
                QThread::msleep(500);
                m_ok = true;
                return;
            }
            QThread::msleep(100);
        }
        m_why = "openbox did not come up";
    }
    ~RealDisplay()
    {
        for (QProcess *p : {&m_wm, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
        if (m_lock >= 0)
            ::close(m_lock);   // lets the lock go
    }
    RealDisplay(const RealDisplay &) = delete;
    RealDisplay &operator=(const RealDisplay &) = delete;

    bool ok() const { return m_ok; }
    std::string why() const { return m_why; }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const { return m_env; }

    /// Runs the tests of this program that match the filter on this display (xcb platform, its
    /// own runtime and configuration folders); the exit code, -1 when it did not finish.
    int runTest(const std::string &filter, int timeoutMs = 240000)
    {
        QTemporaryDir home;
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("DORVESTA_TEST_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
        child.start(self, {QStringLiteral("--gtest_filter=") + QString::fromStdString(filter)});
        const bool done = child.waitForFinished(timeoutMs);
        m_output = child.readAll().toStdString();
        if (!done) {
            child.kill();
            child.waitForFinished(3000);
            return -1;
        }
        // A filter that matched nothing, or a test that skipped itself, proves nothing.
        const bool failed = m_output.find("[  FAILED  ]") != std::string::npos;
        if (!failed && (m_output.find("[  PASSED  ] 0 tests") != std::string::npos
                        || m_output.find("[  SKIPPED ]") != std::string::npos))
            return -2;
        return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    }
    const std::string &output() const { return m_output; }

private:
    QProcess m_server;
    QProcess m_wm;
    QProcessEnvironment m_env;
    QString m_display;
    std::string m_why;
    std::string m_output;
    bool m_ok = false;
    int m_lock = -1;
};

} // namespace dv::test
