// Helpers of GUI tests: one QApplication for the test process, typing any text by keys,
// showing a window active so that keys reach it, counting beeps.
#pragma once

#include "ui/Beep.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QWidget>

namespace dv::test {

/// The application of the test process, made on first use (offscreen platform, set by CMake).
inline QApplication &guiApp()
{
    static int argc = 1;
    static char name[] = "dorvesta_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

/// As the first member of a test fixture: the application exists before the fixture's widgets.
struct GuiAppInit
{
    GuiAppInit() { guiApp(); }
};

/// Types text into w one character at a time as the keyboard would (QTest::keyClicks cannot
/// send non-ASCII characters).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        Qt::Key key = Qt::Key_unknown;
        if (ch.isDigit())
            key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch == QLatin1Char(' '))
            key = Qt::Key_Space;
        else if (ch.unicode() < 128 && ch.isLetter())
            key = Qt::Key(Qt::Key_A + (ch.toUpper().unicode() - 'A'));
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}

/// How long a test waits for what must come: a time only a fault runs out, never a loaded
/// machine (a window manager that frames late, a process slow to start or to end).
inline constexpr int kPatienceMs = 60000;

/// Waits (processing events) until the condition holds or the time is up; the last answer.
template <class Pred>
bool waitUntil(Pred pred, int ms = kPatienceMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!pred() && clock.elapsed() < ms)
        QTest::qWait(5);
    return pred();
}

/// Handles every event posted so far and those their handling posts in turn (layout requests,
/// queued calls, zero timers): what the last change set going is done, however slow the machine.
inline void handlePosted()
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

/// The widget with the focus is the one of that object name or lies inside it.
inline bool focusWithin(const QString &objectName)
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (w->objectName() == objectName)
            return true;
    return false;
}

/// Shows a top-level window and waits until it is active.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w, kPatienceMs);
}

/// Counts the beeps of rejected keys while it lives.
class BeepCounter
{
public:
    BeepCounter() { dv::ui::setBeepHook([this] { ++m_count; }); }
    ~BeepCounter() { dv::ui::setBeepHook({}); }
    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
};

} // namespace dv::test
