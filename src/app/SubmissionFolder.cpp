#include "app/SubmissionFolder.h"

#include "platform/Drives.h"

#include <QDir>

namespace dv {

QString submissionFolderOffer()
{
    const std::string diskette = platform::disketteRoot();
    return diskette.empty() ? QDir::homePath() : QString::fromStdString(diskette);
}

} // namespace dv
