#include "app/EndSignals.h"

#include "ui/WaitCursor.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dv {

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int sig)
{
    // Only what is safe in a handler: one byte to the user-interface thread.
    const int saved = errno;
    const char b = char(sig);
    (void)!::write(g_pipe[1], &b, 1);
    errno = saved;
}

/// One step of the close: the topmost modal window, or (none left) the main window.
void closeStep(QPointer<QWidget> mainWindow, int triesLeft)
{
    // A command at work (its wait cursor on) finishes first: nothing is closed under it.
    if (ui::WaitCursor::depth() > 0) {
        QTimer::singleShot(100, qApp, [mainWindow, triesLeft] { closeStep(mainWindow, triesLeft); });
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget(); modal && triesLeft > 0) {
        modal->close();
        // Its event loop ends once this returns; the next window is looked at after that.
        QTimer::singleShot(0, qApp, [mainWindow, triesLeft] { closeStep(mainWindow, triesLeft - 1); });
        return;
    }
    // A window that would not close (a value it cannot post, asked again and again) does not
    // keep the program from ending: the main window's close posts what it can and ends the run.
    if (mainWindow)
        mainWindow->close();
}

} // namespace

EndSignals::EndSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    ::fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char b[16];
        (void)!::read(g_pipe[0], b, sizeof b);
        emit endRequested();
    });
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
}

EndSignals::~EndSignals()
{
    struct sigaction sa{};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        ::sigaction(s, &sa, nullptr);
    delete m_notifier;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void closeLikeTheUser(QWidget *mainWindow)
{
    closeStep(QPointer<QWidget>(mainWindow), 20);
}

} // namespace dv
