// What a run of the program starts from.
#pragma once

#include <QStringList>

#include <string>

namespace dv {

struct StartOptions
{
    /// The command line without the program's name ("/P", "/R", anything else is ignored).
    QStringList arguments;
    /// The program directory with a trailing '/'; empty: the executable's folder.
    std::string programDir;
    /// The folder of the nine tables; empty: the working directory.
    std::string dataDir;
};

} // namespace dv
