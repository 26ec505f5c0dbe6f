#include "export/SubmissionExport.h"

#include "platform/Files.h"

#include "platform/Errors.h"
#include "platform/PathText.h"

#include "export/ByteSink.h"
#include "data/Database.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/DbError.h"
#include "export/ExportError.h"
#include "export/ExportSettings.h"
#include "data/IniFile.h"
#include "export/SafeFile.h"
#include "export/SubmissionName.h"
#include "export/SubmissionWriter.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace dv {

namespace {

/// Counts the bytes of a file without keeping them.
class CountingSink : public ByteSink
{
public:
    using ByteSink::write;
    void write(const char *, size_t size) override { m_size += size; }
    unsigned long long size() const { return m_size; }

private:
    unsigned long long m_size = 0;
};

bool outOfRoom(int code)
{
    return code == ENOSPC || code == EDQUOT;
}

} // namespace

std::string noRoomText(const NoRoom &room)
{
    return "Для файла нужно " + std::to_string(room.needed) + " байт, свободно " + std::to_string(room.available)
        + " байт; старый файл с тем же именем занимает " + std::to_string(room.oldSize) + " байт.";
}

std::string exportSubmissionFile(Database &db, IniFile &ini, const std::string &folder, int documents,
                                 CommandHost &host, const Clock &clock, FileOps &ops, const ReplaceOldFirst &replaceOld)
{
    // From reading NFile to advancing it no other export may take the same number.
    const IniFile::CounterLock counter(ini);
    const ExportSettings settings = ExportSettings::read(ini);
    const std::string path = pathInFolder(folder, submissionFileName(settings));
    host.setStatus(cp::cp1251FromUtf8("Формирование файла . . .").value());
    const std::tm now = clock();
    const auto writeFile = [&] {
        SafeFile file(path, ops);
        file.create();
        WaitScope wait(host);
        writeSubmission(db, settings, documents, now, file);
        file.commit();
    };
    try {
        writeFile();
    } catch (const ExportError &e) {
        platform::FileStatus old;
        if (!outOfRoom(e.systemCode()) || platform::kindAt(path) != platform::FileKind::Regular
            || !platform::statusAt(path, old))
            throw;
        // The temporary copy did not fit beside the older file: say by how much, and offer to
        // let the older one go first.
        CountingSink size;
        writeSubmission(db, settings, documents, now, size);
        const NoRoom room{path, size.size(), ops.freeBytes(platform::folderOfPath(path).c_str()),
                          static_cast<unsigned long long>(old.size)};
        if (!replaceOld || !replaceOld(room))
            throw ExportError(std::string(e.what()) + "\n" + noRoomText(room), e.systemCode());
        if (ops.unlink(path.c_str()) != 0)
            throw ExportError("Не удалось удалить старый файл " + path + ": " + systemErrorText(errno), errno);
        writeFile();
    }
    advanceFileNumber(db, ini, settings, path);
    return path;
}

void advanceFileNumber(const Database &db, IniFile &ini, const ExportSettings &settings, const std::string &path)
{
    // A folder open for viewing keeps its numbering as it is.
    if (settings.nfileA && settings.nfile < INT_MAX && !db.viewOnly) {
        try {
            ini.writeInteger("Settings", "NFile", settings.nfile + 1);
        } catch (const DbError &e) {
            throw ExportError("Файл " + path + " сформирован, но номер следующего файла не сохранён:\n" +
                              e.what());
        }
    }
}

void exportSubmissionBytes(Database &db, const IniFile &ini, int documents, ByteSink &sink,
                           const Clock &clock)
{
    const ExportSettings settings = ExportSettings::read(ini);
    submissionFileName(settings);
    writeSubmission(db, settings, documents, clock(), sink);
}

} // namespace dv
