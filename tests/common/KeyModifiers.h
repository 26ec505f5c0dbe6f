// Key sets under modifiers: a character typed with Alt, Alt+Shift or AltGr is text and meets the
// box's key set exactly as the plain key would; Ctrl with a character is a shortcut and inserts
// nothing.
#pragma once

#include "GuiApp.h"
#include "ui/KeyFilter.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace dv::test {

struct ModifiedKey
{
    const char *name;
    Qt::KeyboardModifiers modifiers;
    bool inserts;   ///< a line edit inserts the character
};

inline const ModifiedKey kModifiedKeys[] = {
    {"Alt", Qt::AltModifier, true},
    {"Alt+Shift", Qt::AltModifier | Qt::ShiftModifier, true},
    {"AltGr", Qt::ControlModifier | Qt::AltModifier, true},
    {"Ctrl", Qt::ControlModifier, false},
    {"Ctrl+Shift", Qt::ControlModifier | Qt::ShiftModifier, false},
};

/// Characters worth trying in every box: Latin letters (refused by digit and name sets,
/// upper-cased elsewhere), a digit, a Cyrillic letter.
inline const char *const kModifiedCharacters[] = {"a", "q", "x", "5", "ж"};

/// What a box shows after one character typed with the modifiers, from an empty box.
inline QString typedWith(QLineEdit *box, const QString &ch, Qt::KeyboardModifiers modifiers)
{
    box->setFocus();
    box->clear();
    Qt::Key key = Qt::Key_unknown;
    if (ch.at(0).isDigit())
        key = Qt::Key(Qt::Key_0 + ch.at(0).digitValue());
    else if (ch.at(0).unicode() < 128)
        key = Qt::Key(Qt::Key_A + (ch.at(0).toUpper().unicode() - 'A'));
    QTest::sendKeyEvent(QTest::Click, box, key, ch, modifiers);
    return box->text();
}

/// Every filtered box below root: the character with each modifier gives what the plain
/// character gives, or nothing for a shortcut. Returns how many boxes were tried.
inline int expectKeySetsUnderModifiers(QWidget *root)
{
    int tried = 0;
    for (QLineEdit *box : root->findChildren<QLineEdit *>()) {
        if (!ui::KeyFilter::of(box) || !box->isEnabled() || box->isReadOnly())
            continue;
        ++tried;
        for (const char *c : kModifiedCharacters) {
            const QString ch = QString::fromUtf8(c);
            const QString plain = typedWith(box, ch, Qt::NoModifier);
            for (const ModifiedKey &m : kModifiedKeys) {
                SCOPED_TRACE(box->objectName().toStdString() + " " + m.name + "+" + c);
                EXPECT_EQ(typedWith(box, ch, m.modifiers), m.inserts ? plain : QString());
            }
        }
        box->clear();
    }
    return tried;
}

} // namespace dv::test
