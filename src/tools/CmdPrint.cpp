// dorvesta-tool print: what "Печать справок" or "Печать реестра" would print, as one PDF file
// (the copies one after another). The printing itself needs the GUI libraries and fonts, which
// the tool's other commands do without: it is done by the tool's helper (PrintToPdf.cpp,
// ToolHelper.cpp).
#include "tools/ToolCommands.h"

namespace dv::tool {

const ToolCommand printCommand = {
    "print",
    "certificates|register --pdf FILE [--copies N] [--dir DIR] [--ini FILE]",
    "напечатать справки или реестр отмеченных физ.лиц в файл PDF",
    {
        {"certificates", "справки о доходах, по одной странице на отмеченное физ.лицо"},
        {"register", "реестр сведений в порядке номеров справок"},
        {"--pdf FILE", "файл PDF, в который идёт печать"},
        {"--copies N", "число копий от 1 до 999, одна за другой (по умолчанию 1)"},
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--ini FILE", "файл настроек (по умолчанию Dorvesta.ini папки данных, а без него — программы)"},
    },
    runPrint,
};

} // namespace dv::tool
