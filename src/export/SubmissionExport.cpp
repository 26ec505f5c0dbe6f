#include "SubmissionExport.h"

#include "Codepage.h"
#include "CommandHost.h"
#include "DbError.h"
#include "ExportError.h"
#include "ExportSettings.h"
#include "IniFile.h"
#include "SafeFile.h"
#include "SubmissionName.h"
#include "SubmissionWriter.h"

#include <climits>

namespace dv {

std::string exportSubmissionFile(Database &db, IniFile &ini, const std::string &folder, int documents,
                                 CommandHost &host, const Clock &clock, FileOps &ops)
{
    // From reading NFile to advancing it no other export may take the same number.
    const IniFile::CounterLock counter(ini);
    const ExportSettings settings = ExportSettings::read(ini);
    const std::string path = pathInFolder(folder, submissionFileName(settings));
    host.setStatus(cp::cp1251FromUtf8("Формирование файла . . .").value());
    SafeFile file(path, ops);
    file.create();
    {
        WaitScope wait(host);
        writeSubmission(db, settings, documents, clock(), file);
        file.commit();
    }
    if (settings.nfileA && settings.nfile < INT_MAX) {
        try {
            ini.writeInteger("Settings", "NFile", settings.nfile + 1);
        } catch (const DbError &e) {
            throw ExportError("Файл " + path + " сформирован, но номер следующего файла не сохранён:\n" +
                              e.what());
        }
    }
    return path;
}

void exportSubmissionBytes(Database &db, const IniFile &ini, int documents, ByteSink &sink,
                           const Clock &clock)
{
    const ExportSettings settings = ExportSettings::read(ini);
    submissionFileName(settings);
    writeSubmission(db, settings, documents, clock(), sink);
}

} // namespace dv
