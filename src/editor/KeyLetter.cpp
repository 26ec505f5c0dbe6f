#include "editor/KeyLetter.h"

#include "data/Codepage.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>
#include <utility>

namespace dv {

namespace {

/// Virtual key code and the Russian capital on that key.
constexpr std::array<std::pair<int, char32_t>, 32> kLetters = {{
    {65, U'Ф'}, {66, U'И'}, {67, U'С'}, {68, U'В'}, {69, U'У'}, {70, U'А'}, {71, U'П'},
    {72, U'Р'}, {73, U'Ш'}, {74, U'О'}, {75, U'Л'}, {76, U'Д'}, {77, U'Ь'}, {78, U'Т'},
    {79, U'Щ'}, {80, U'З'}, {81, U'Й'}, {82, U'К'}, {83, U'Ы'}, {84, U'Е'}, {85, U'Г'},
    {86, U'М'}, {87, U'Ц'}, {88, U'Ч'}, {89, U'Н'}, {90, U'Я'}, {186, U'Ж'}, {188, U'Б'},
    {190, U'Ю'}, {219, U'Х'}, {221, U'Ъ'}, {222, U'Э'},
}};

} // namespace

int virtualKeyFromXKeycode(unsigned int code)
{
    static const std::array<std::pair<unsigned int, int>, 42> table = {{
        // X keycodes (evdev code + 8) of the main keyboard's keys.
        {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'},
        {18, '9'}, {19, '0'},
        {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
        {32, 'O'}, {33, 'P'}, {34, 219}, {35, 221},
        {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'}, {45, 'K'},
        {46, 'L'}, {47, 186}, {48, 222},
        {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'}, {59, 188}, {60, 190},
    }};
    for (auto [x, vk] : table)
        if (x == code)
            return vk;
    return 0;
}

namespace {

/// From what Qt made of the key, when no scan code is known.
int fromQtKey(const QKeyEvent &e)
{
    if (e.modifiers() & Qt::KeypadModifier)
        return 0;
    const int k = e.key();
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z))
        return k;   // Qt's codes of these keys equal the virtual key codes
    switch (k) {
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return 190;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    default: break;
    }
    // A Russian layout produces the letter itself: go back to its key.
    char32_t ch = 0;
    if (k >= 0x410 && k <= 0x44F)
        ch = char32_t(k);
    else if (const QString t = e.text(); t.size() == 1)
        ch = t.at(0).toUpper().unicode();
    if (ch >= U'0' && ch <= U'9')
        return int(ch);
    for (auto [vk, letter] : kLetters)
        if (letter == ch)
            return vk;
    return 0;
}

bool platformGivesXKeycodes()
{
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("xcb") || p.startsWith(QLatin1String("wayland"));
}

} // namespace

unsigned char KeyLetter(int vkey)
{
    for (auto [vk, letter] : kLetters)
        if (vk == vkey)
            return *cp::byteOf1251(letter);
    return 0;
}

int physicalKey(const QKeyEvent &e)
{
    if (e.nativeScanCode() != 0 && platformGivesXKeycodes())
        return virtualKeyFromXKeycode(e.nativeScanCode());
    return fromQtKey(e);
}

char jumpCharacter(const QKeyEvent &e)
{
    const int vk = physicalKey(e);
    if (vk >= '0' && vk <= '9')
        return char(vk);
    return char(KeyLetter(vk));
}

} // namespace dv
