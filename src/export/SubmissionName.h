#pragma once

#include <string>

namespace dv {

struct ExportSettings;

/// The sender identifier of the keys ИдФайл and ИдДок: for an organisation INN + "**" + Kod,
/// for an individual tax agent INN + nine asterisks (code page 1251, as stored).
std::string senderId(const ExportSettings &s);

/// "S" + five characters of the INN (5th to 9th for an organisation, 6th to 10th for an
/// individual; fewer when the INN is shorter) + NFile of at least two digits + ".txt".
/// NFile in decimal, a negative one with its sign ("S56789-1.txt"). The INN must be digits only
/// (ExportError otherwise), so that no setting can lead the file out of the chosen folder.
std::string submissionFileName(const ExportSettings &s);

/// The folder (a file-system path) and the name joined by one '/'.
std::string pathInFolder(const std::string &folder, const std::string &name);

} // namespace dv
