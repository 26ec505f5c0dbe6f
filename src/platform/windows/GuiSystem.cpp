#include "platform/GuiSystem.h"

namespace dv::platform {

const char *windowlessGuiPlatform()
{
    // FreeType reads the installed font files as they are; a face's name for an embedded PDF
    // font comes from its file, where the system's own engine names it by the face's unique
    // name, which some families (Liberation) give all their styles alike, so that the bold
    // text of a PDF came out in the regular face.
    return "windows:fontengine=freetype";
}

bool systemFindsFontStandIns()
{
    return false;
}

bool printDialogNeedsAPrinter()
{
    return true;
}

} // namespace dv::platform
