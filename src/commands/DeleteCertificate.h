// "Физ.лицо" → "Удалить" (Ctrl+Del in the register, the tool button "BtnDel"): the current
// certificate with its lines.
#pragma once

#include "commands/CommandResult.h"

#include <string>

namespace dv {

struct Database;

/// What deleting did. done: the row and its lines are deleted and saved; the following row is
/// current (the previous one after the last). begun: the folder was changed, or a change of it
/// was taken back; false when the command stopped before, with nothing changed.
struct DeletedCertificate : CommandResult
{
    bool begun = false;
};

/// Deletes the current certificate of db.TableBase (not empty) in folder with its income and
/// deduction lines, as one folder transaction: a run cut short is finished at the next open, a
/// step that fails takes back what was deleted. The question before it is the caller's. Never
/// throws.
DeletedCertificate deleteCertificate(Database &db, const std::string &folder);

} // namespace dv
