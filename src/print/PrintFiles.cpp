#include "print/PrintFiles.h"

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
    const auto slash = local.rfind('/');
    removeStaleTemps(slash == std::string::npos ? std::string(".") : local.substr(0, slash == 0 ? 1 : slash));
    std::string name;
    const int fd = createTempFile(local, 0666, name);
    if (fd >= 0)
        temporary = QString::fromStdString(name);
    return fd;
}

} // namespace dv
