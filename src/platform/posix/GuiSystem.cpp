#include "platform/GuiSystem.h"

namespace dv::platform {

const char *windowlessGuiPlatform()
{
    return "offscreen";
}

bool systemFindsFontStandIns()
{
    return true;
}

} // namespace dv::platform
