/*
 * Fixed answers for the GUI code; nothing is asked of the system here.
 */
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

bool printDialogNeedsAPrinter()
{
    return false;
}

} // namespace dv::platform
