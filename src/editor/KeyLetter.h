#pragma once

class QKeyEvent;

namespace dv {

/// The capital letter (code page 1251) of the standard Russian layout on the key with this
/// virtual key code (65..90 for A..Z, 186 ";", 188 ",", 190 ".", 219 "[", 221 "]", 222 "'"),
/// or 0 for any other key.
unsigned char KeyLetter(int vkey);

/// The virtual key code (the codes above, 48..57 for the digits of the main keyboard) of the
/// physical key pressed, whatever layout is active: from the native scan code where the platform
/// gives X keycodes (xcb, wayland), otherwise from the key and the character it produced.
/// 0 for a key of the numeric keypad and for every other key.
int physicalKey(const QKeyEvent &e);

/// The virtual key code of a main-keyboard key by its X keycode (evdev code + 8), 0 for others.
int virtualKeyFromXKeycode(unsigned int xkeycode);

/// The one character (1251) that the reference book's key jump searches for: a digit of the main
/// keyboard or KeyLetter of the key; 0 for none.
char jumpCharacter(const QKeyEvent &e);

} // namespace dv
