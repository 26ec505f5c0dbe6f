#include "print/PrintFiles.h"

#include "platform/PathText.h"

#include "data/TempFiles.h"

#include <QFile>

namespace dv {

std::string localPath(const QString &path)
{
    return path.toStdString();
}

int createTemporaryBeside(const QString &path, QString &temporary)
{
    const std::string local = localPath(path);
    removeStaleTemps(platform::folderOfPath(local));
    std::string name;
    const int fd = createTempFile(local, 0666, name);
    if (fd >= 0)
        temporary = QString::fromStdString(name);
    return fd;
}

} // namespace dv
