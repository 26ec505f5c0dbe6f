#include "data/ConfigFolder.h"

#include "platform/UserFolders.h"

namespace dv {

std::string userConfigFolder()
{
    return platform::userSettingsFolder();
}

} // namespace dv
