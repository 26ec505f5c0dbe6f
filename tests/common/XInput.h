// Real input on a test display: the pointer and the keys come from the X server (xdotool), while
// this process goes on handling its events. See RealDisplay.h for the display itself.
#pragma once

#include "GuiApp.h"

#include <QCursor>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

namespace dv::test {

/// The X server's own input, from xdotool, while this process goes on handling its events.
struct XInput
{
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(); }

    /// Runs xdotool with these arguments and waits until it is done (events are handled meanwhile);
    /// false when it failed or never ended.
    static bool run(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        if (!p.waitForStarted(kPatienceMs))
            return false;
        if (!waitUntil([&] { return p.state() == QProcess::NotRunning; })) {
            p.kill();
            p.waitForFinished(3000);
            return false;
        }
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    static bool clickAt(const QPoint &global, int clicks = 1)
    {
        // (xdotool's own --sync waits long when the pointer is already there.)
        return run({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())})
               && waitUntil([&] { return QCursor::pos() == global; })
               && run({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                       QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    }
    static bool click(QWidget *w, int clicks = 1) { return clickAt(w->mapToGlobal(w->rect().center()), clicks); }
    /// Types text a key every 60 ms.
    static bool type(const QString &text)
    {
        return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    /// The window has the keyboard as the X server sees it (xdotool's keys go there), not only as
    /// Qt has been told.
    static bool hasKeyboard(const QWidget *w)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        p.waitForFinished(kPatienceMs);
        return p.readAllStandardOutput().trimmed().toULongLong() == w->window()->winId();
    }
    /// Presses keys (X key names: "Return", "Tab", "shift+Tab", "ctrl+Tab", "Insert", "F2").
    static bool keys(const QStringList &names)
    {
        return run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")} + names);
    }
};

} // namespace dv::test
