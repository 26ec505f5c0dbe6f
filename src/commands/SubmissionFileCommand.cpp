#include "commands/SubmissionFileCommand.h"

#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/Database.h"
#include "data/IniFile.h"
#include "data/KeptView.h"
#include "export/SubmissionSpool.h"

#include <functional>
#include <memory>

namespace dv {

namespace {

using Outcome = SubmissionFileResult::Outcome;

/// The check for the file, then write(ini, result) once it passed with somebody marked; the
/// register's row and display held still all the while.
/// spool, when given, is made with the settings file and goes alongside the check's rules.
using SpoolMaker = std::function<std::unique_ptr<SubmissionSpool>(IniFile &)>;

SubmissionFileResult checkedThenWritten(Database &db, const std::string &iniPath, CommandHost &host,
                                        SubmissionFileQuestions *questions,
                                        const std::function<void(IniFile &, SubmissionFileResult &, SubmissionSpool *)> &write,
                                        const SpoolMaker &makeSpool = {})
{
    // A pending edit is posted before the row is remembered, so an inserted row is kept too.
    db.postPending();
    KeptView kept(db.TableBase);
    SubmissionFileResult result;
    try {
        IniFile ini(iniPath);
        const std::unique_ptr<SubmissionSpool> spool = makeSpool ? makeSpool(ini) : nullptr;
        result.check = CheckData(db, ini, true, host, spool.get());
        result.documents = result.check.marked;
        if (spool && (!result.check.passed || result.check.marked == 0))
            spool->drop();
        if (questions)
            questions->checked(result.check);
        if (!result.check.passed) {
            result.outcome = Outcome::CheckFailed;
        } else {
            if (result.check.marked == 0)
                result.outcome = Outcome::NobodyMarked;
            else
                write(ini, result, spool.get());
            host.setStatus(std::string());
        }
    } catch (...) {
        host.setStatus(std::string());
        throw;
    }
    kept.restore();
    db.filterLines();
    return result;
}

} // namespace

std::string replaceOldQuestion(const NoRoom &room)
{
    return "Новый файл не помещается на диск рядом со старым файлом " + room.path + ".\n\r" + noRoomText(room)
        + "\n\rУдалить старый файл и записать новый на его место ?";
}

SubmissionFileResult runSubmissionFileCommand(Database &db, const std::string &iniPath, CommandHost &host,
                                              SubmissionFileQuestions &questions, FileOps &ops, const Clock &clock)
{
    const std::string known = questions.folderKnownBefore();
    SpoolMaker makeSpool;
    if (!known.empty())
        makeSpool = [&](IniFile &ini) { return std::make_unique<SubmissionSpool>(db, ini, known, clock, ops); };
    const auto write = [&](IniFile &ini, SubmissionFileResult &result, SubmissionSpool *spool) {
        if (spool) {
            result.path = spool->commit(result.documents);
            if (!result.path.empty()) {
                result.outcome = Outcome::Written;
                return;
            }
        }
        host.setStatus(cp::cp1251FromUtf8("Выбор папки . . .").value());
        const std::string folder = questions.folder();
        if (folder.empty()) {
            result.outcome = Outcome::NoFolder;
            return;
        }
        const ReplaceOldFirst replaceOld = [&questions](const NoRoom &room) { return questions.replaceOldFirst(room); };
        result.path = exportSubmissionFile(db, ini, folder, result.documents, host, clock, ops, replaceOld);
        result.outcome = Outcome::Written;
    };
    return checkedThenWritten(db, iniPath, host, &questions, write, makeSpool);
}

SubmissionFileResult runSubmissionBytesCommand(Database &db, const std::string &iniPath, CommandHost &host,
                                               ByteSink &sink, const Clock &clock)
{
    return checkedThenWritten(db, iniPath, host, nullptr, [&](IniFile &ini, SubmissionFileResult &result, SubmissionSpool *) {
        exportSubmissionBytes(db, ini, result.documents, sink, clock);
        result.outcome = Outcome::Written;
    });
}

} // namespace dv
