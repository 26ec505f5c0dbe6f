#include "commands/BackupFolder.h"

#include "commands/CertificateTables.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "datafolder/Backup.h"

namespace dv {

BackupMade backupOpenFolder(Database &db, const std::string &folder, const std::string &settingsPath,
                            CommandHost &host)
{
    BackupMade out;
    if (!attempt(out, [&] { saveCertificateTables(db); }))
        return out;
    host.setStatus(cp::cp1251FromUtf8Lossy("Резервное копирование . . ."));
    host.beginWait();
    out.done = attempt(out, [&] { out.path = Backup::make(folder, Backup::Occasion::Copy, true, settingsPath); });
    host.setStatus(std::string());
    host.endWait();
    return out;
}

std::string backupFolder(const std::string &folder, const std::string &settingsPath, const std::string &zipPath)
{
    if (zipPath.empty())
        return Backup::make(folder, Backup::Occasion::Copy, false, settingsPath);
    Backup::write(folder, zipPath, false, settingsPath);
    return zipPath;
}

} // namespace dv
