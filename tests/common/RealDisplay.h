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
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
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
        // Each display is this test's own (the server picks a free number), so tests side by side
        // never meet; on a loaded machine they are slower, and every wait below and in the tests
        // waits for its condition, not for a time.
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            m_why = "Xvfb or openbox is not installed (scripts/install-deps.sh installs them)";
            return;
        }
        m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        // The server writes its number once it accepts clients.
        QString number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains(QLatin1Char('\n')) && m_server.state() != QProcess::NotRunning
               && clock.elapsed() < kStartDeadlineMs) {
            m_server.waitForReadyRead(100);
            number += QString::fromLatin1(m_server.readAllStandardOutput());
        }
        number = number.trimmed();
        if (number.isEmpty()) {
            m_why = "Xvfb did not start";
            return;
        }
        m_display = QLatin1Char(':') + number;
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("DISPLAY"), m_display);
        // openbox runs its start-up command once it manages windows: a window mapped earlier, while
        // it has claimed the screen but not finished starting, could stay unframed.
        const QString ready = m_home.filePath(QStringLiteral("window-manager-ready"));
        m_wm.setProcessEnvironment(m_env);
        m_wm.start(openbox, {QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        clock.restart();
        while (!QFile::exists(ready) && m_wm.state() != QProcess::NotRunning && clock.elapsed() < kStartDeadlineMs)
            QThread::msleep(20);
        if (!QFile::exists(ready)) {
            m_why = "openbox did not come up";
            return;
        }
        m_ok = true;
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
    }
    RealDisplay(const RealDisplay &) = delete;
    RealDisplay &operator=(const RealDisplay &) = delete;

    bool ok() const { return m_ok; }
    std::string why() const { return m_why; }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const { return m_env; }

    /// Runs the tests of this program that match the filter on this display (xcb platform, its
    /// own runtime and configuration folders); the exit code, -1 when it did not finish.
    int runTest(const std::string &filter, int timeoutMs = kRunDeadlineMs)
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
    QTemporaryDir m_home;
    /// How long the server and the window manager may take to start on a loaded machine.
    static constexpr int kStartDeadlineMs = 60000;
    /// How long one run of tests on the display may take on a loaded machine (ctest gives the
    /// driver more: see tests/CMakeLists.txt).
    static constexpr int kRunDeadlineMs = 900000;
};

} // namespace dv::test
