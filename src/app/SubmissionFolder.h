#pragma once

#include <QString>

namespace dv {

/// The folder the chooser of "Сформировать файл" opens at: the root of the diskette drive,
/// where the file is normally written, where the machine has one; the home folder otherwise.
QString submissionFolderOffer();

} // namespace dv
