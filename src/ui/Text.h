// Text at the widget boundary: the core keeps code page 1251 bytes, widgets show QString.
#pragma once

#include <QString>

#include <optional>
#include <string>

namespace dv::ui {

/// Code page 1251 bytes to a QString (one character per byte).
QString toQ(const std::string &cp1251);
/// A QString to code page 1251; nothing when a character has no place in 1251.
std::optional<std::string> fromQ(const QString &text);
/// A QString to code page 1251 with every character 1251 cannot hold as '?': for texts that are
/// only shown or compared, never stored.
std::string fromQLossy(const QString &text);
/// Whether code page 1251 holds the character.
bool fitsCp1251(QChar ch);
/// The 1251 byte of a character that fits (see fitsCp1251), 0 otherwise.
unsigned char byteOf(QChar ch);
/// The character of a 1251 byte.
QChar charOf(unsigned char byte);

} // namespace dv::ui
