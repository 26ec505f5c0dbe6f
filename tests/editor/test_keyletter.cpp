// The reference book's key jump goes by the physical key, whatever layout produced the character.
#include "Fixture.h"
#include "GuiApp.h"
#include "editor/KeyLetter.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

using dv::test::utf8;

namespace {

std::string letter(int vk)
{
    const unsigned char c = dv::KeyLetter(vk);
    return c ? utf8(std::string(1, char(c))) : std::string();
}

TEST(EditorKeyLetter, Table)
{
    const std::pair<int, const char *> rows[] = {
        {65, "Ф"}, {70, "А"}, {85, "Г"}, {81, "Й"}, {90, "Я"}, {77, "Ь"}, {186, "Ж"},
        {188, "Б"}, {190, "Ю"}, {219, "Х"}, {221, "Ъ"}, {222, "Э"},
        {64, ""}, {91, ""}, {192, ""}, {48, ""}, {96, ""},
    };
    for (auto [vk, want] : rows)
        EXPECT_EQ(letter(vk), want) << vk;
}

TEST(EditorKeyLetter, XKeycodes)
{
    EXPECT_EQ(dv::virtualKeyFromXKeycode(41), 'F');   // the key of F and А
    EXPECT_EQ(dv::virtualKeyFromXKeycode(30), 'U');
    EXPECT_EQ(dv::virtualKeyFromXKeycode(10), '1');
    EXPECT_EQ(dv::virtualKeyFromXKeycode(19), '0');
    EXPECT_EQ(dv::virtualKeyFromXKeycode(47), 186);
    EXPECT_EQ(dv::virtualKeyFromXKeycode(59), 188);
    EXPECT_EQ(dv::virtualKeyFromXKeycode(60), 190);
    EXPECT_EQ(dv::virtualKeyFromXKeycode(49), 0);    // the key of Ё
    EXPECT_EQ(dv::virtualKeyFromXKeycode(87), 0);    // keypad 1
    EXPECT_EQ(dv::virtualKeyFromXKeycode(0), 0);
}

TEST(EditorKeyLetter, JumpCharacterWithoutScanCode)
{
    dv::test::guiApp();   // offscreen: no scan codes, the fallback decides
    struct Row
    {
        const char *name;
        int key;
        const char *text;
        Qt::KeyboardModifiers mods;
        const char *want;
    };
    const Row rows[] = {
        {"Latin U", Qt::Key_U, "u", Qt::NoModifier, "Г"},
        {"Russian Г on the same key", Qt::Key_unknown, "г", Qt::NoModifier, "Г"},
        {"Russian capital as Qt key", 0x413, "Г", Qt::NoModifier, "Г"},
        {"F and А", Qt::Key_F, "f", Qt::NoModifier, "А"},
        {"semicolon", Qt::Key_Semicolon, ";", Qt::NoModifier, "Ж"},
        {"Ж itself", Qt::Key_unknown, "ж", Qt::NoModifier, "Ж"},
        {"digit", Qt::Key_2, "2", Qt::NoModifier, "2"},
        {"keypad digit", Qt::Key_2, "2", Qt::KeypadModifier, ""},
        {"Ё gives nothing", Qt::Key_unknown, "ё", Qt::NoModifier, ""},
        {"minus gives nothing", Qt::Key_Minus, "-", Qt::NoModifier, ""},
        {"F5 gives nothing", Qt::Key_F5, "", Qt::NoModifier, ""},
    };
    for (const Row &r : rows) {
        QKeyEvent e(QEvent::KeyPress, r.key, r.mods, QString::fromUtf8(r.text));
        const char c = dv::jumpCharacter(e);
        EXPECT_EQ(c ? utf8(std::string(1, c)) : std::string(), r.want) << r.name;
    }
}

} // namespace
