// "Сформировать файл": the submission file of the marked certificates, after the check for it.
#pragma once

#include "check/CheckData.h"
#include "export/Clock.h"
#include "export/FileOps.h"
#include "export/SubmissionExport.h"

#include <string>

namespace dv {

struct Database;
class ByteSink;
class CommandHost;

/// What the command asks of whoever runs it, once it knows what to ask.
class SubmissionFileQuestions
{
public:
    virtual ~SubmissionFileQuestions() = default;
    /// The check for the file is done: its findings (none when it passed), as soon as they are
    /// known, before anything else is asked.
    virtual void checked(const CheckResult &check) { (void)check; }
    /// The check passed with somebody marked: the folder the file is written into (a file-system
    /// path); empty: nothing is written.
    virtual std::string folder() = 0;
    /// The folder when it is known before the check (the tool's --out): then the file is written
    /// while the check reads the certificates, and put in place when it passes. Empty (the
    /// window, which asks after the check): the file is written after the check.
    virtual std::string folderKnownBefore() { return {}; }
    /// The medium has no room for the new file beside the older one of its name: true lets the
    /// older file go first.
    virtual bool replaceOldFirst(const NoRoom &room) = 0;
};

struct SubmissionFileResult
{
    enum class Outcome {
        CheckFailed,    ///< the check found errors: check.findings
        NobodyMarked,   ///< nothing to write
        NoFolder,       ///< no folder was given: nothing written
        Written,        ///< the file is complete (path), "NFile" advanced when "NFileA" is on
    };
    Outcome outcome = Outcome::CheckFailed;
    CheckResult check;
    std::string path;    ///< the file written
    int documents = 0;   ///< the certificates in it
};

/// The question replaceOldFirst is put as (UTF-8): the file, how many bytes it needs and the
/// medium has, and whether the older file may go.
std::string replaceOldQuestion(const NoRoom &room);

/// Posts a pending edit, remembers the register's current row and suspends its display, runs the
/// data check for the file (its rules apply when "Check" of section "System" is on), then asks
/// for the folder ("Выбор папки . . ." in the status panel meanwhile) and writes the file there
/// through a temporary file renamed over the final name when complete (exportSubmissionFile).
/// With a folder known before the check, the file is spooled into it during the check
/// (SubmissionSpool) and put in place when it passed; where the spool could not write it whole,
/// it is written after the check as without.
/// Returns to the row and resumes the display on every exit, the line tables showing its lines
/// again; the status panel is left empty for the caller to say what was written. Failures throw
/// (the engine's or the file's error), with the register put back.
SubmissionFileResult runSubmissionFileCommand(Database &db, const std::string &iniPath, CommandHost &host,
                                              SubmissionFileQuestions &questions, FileOps &ops = FileOps::system(),
                                              const Clock &clock = systemClock);

/// The same check, then the bytes of the file into sink instead of a folder, changing no setting.
SubmissionFileResult runSubmissionBytesCommand(Database &db, const std::string &iniPath, CommandHost &host,
                                               ByteSink &sink, const Clock &clock = systemClock);

} // namespace dv
