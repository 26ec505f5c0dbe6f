// The Windows fonts the prints and the settings window name, and the faces with the same
// metrics that stand in for them on a system without them (wine: Liberation for Arial and
// Times New Roman), so that a form keeps its line breaks and its columns.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace dv {

/// For each Windows font name the system lacks (hasFamily false), the first face of its
/// stand-ins that it has: the font names "Arial", "Arial Cyr", "Times New Roman" and
/// "Times New Roman Cyr"; a "Cyr" name is its font with the Cyrillic letters, which every face
/// here holds. Names the system has, or none of whose stand-ins it has, are left out.
std::vector<std::pair<QString, QString>> fontStandIns(const std::function<bool(const QString &)> &hasFamily);

/// Makes Qt's font matching answer those names with their stand-ins (QFont::insertSubstitution)
/// where the system's own matching does not (platform/GuiSystem.h); after the application
/// object is made.
void useFontStandIns();

} // namespace dv
