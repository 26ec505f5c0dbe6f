// dorvesta-tool backup [--dir DIR] [--out FILE.zip] and restore FILE.zip [--dir DIR]: the nine
// tables of a data folder into a zip archive and back, as "Резервная копия…" and
// "Восстановить…" do in the program. The work needs the zip library, which the tool's other
// commands do without: it is done by the tool's helper (BackupToZip.cpp, ToolHelper.cpp).
#include "tools/ToolCommands.h"

namespace dv::tool {

const ToolCommand backupCommand = {
    "backup",
    "[--dir DIR] [--out FILE.zip]",
    "сохранить девять таблиц папки данных в архив zip, как «Резервная копия…»",
    {
        {"--dir DIR", "папка данных (по умолчанию текущая)"},
        {"--out FILE.zip", "архив (по умолчанию новый файл в подпапке backup папки данных)"},
    },
    runBackup,
};

const ToolCommand restoreCommand = {
    "restore",
    "FILE.zip [--dir DIR]",
    "восстановить таблицы папки данных из резервной копии; прежние сохраняются в подпапке backup",
    {
        {"--dir DIR", "папка данных (по умолчанию текущая; создаётся, если её нет)"},
    },
    runRestore,
};

} // namespace dv::tool
