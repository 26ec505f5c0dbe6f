// Helpers of the editor's GUI tests: one application for the process, typing Cyrillic by keys.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

namespace dv::test {

/// The application of the test process, made on first use (offscreen platform, set by CMake).
inline QApplication &guiApp()
{
    static int argc = 1;
    static char name[] = "editor_test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

/// Types text into w one character at a time, as the keyboard would (QTest::keyClicks cannot
/// send non-ASCII characters).
inline void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        Qt::Key key = Qt::Key_unknown;
        if (ch.isDigit())
            key = Qt::Key(Qt::Key_0 + ch.digitValue());
        else if (ch == QLatin1Char(' '))
            key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, w, key, QString(ch), Qt::NoModifier);
    }
}

inline void typeUtf8(QWidget *w, const char *utf8) { typeText(w, QString::fromUtf8(utf8)); }

/// Shows a top-level window and waits until it is active, so that keys reach it.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

} // namespace dv::test
