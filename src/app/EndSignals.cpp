#include "app/EndSignals.h"

#include "platform/EndWakeup.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

namespace dv {

namespace {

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
    const int wakeup = platform::startEndWakeup();
    if (wakeup >= 0) {
        m_notifier = new QSocketNotifier(wakeup, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            if (platform::takeEndRequest())
                emit endRequested();
        });
        return;
    }
    // No descriptor to wait on: the request is looked for a few times a second.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this] {
        if (platform::takeEndRequest())
            emit endRequested();
    });
    poll->start(200);
}

EndSignals::~EndSignals()
{
    platform::stopEndWakeup();
    delete m_notifier;
}

void closeLikeTheUser(QWidget *mainWindow)
{
    closeStep(QPointer<QWidget>(mainWindow), 20);
}

} // namespace dv
