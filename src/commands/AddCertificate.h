// "Физ.лицо" → "Добавить" (Ins in the register, the tool button "BtnIns"): a new certificate.
#pragma once

#include "commands/CommandResult.h"

#include <string>

namespace dv {

struct Database;

/// What adding made. done: the certificate and its lines are in the folder, saved, and the new
/// row is current (the editor opens on it). begun: the folder was changed, or a change of it was
/// taken back (the caller updates its commands either way); false when the command stopped before
/// (a pending value refused, a table changed from outside), with nothing changed. A warning names
/// the keys of [Default] that did not fit the new row's fields.
struct AddedCertificate : CommandResult
{
    bool begun = false;
    long long id = 0;
};

/// Adds a certificate to db's open tables in folder: the number after the highest (in number
/// order; the register's order and notifications come back), a new ID from the settings file
/// (raised at once, and stays raised), the defaults of [Default] and today's date, then eight
/// income and eight deduction lines carrying only the ID, all three tables saved. The row and
/// its lines are one folder transaction: when a step fails, what was written is taken back (the
/// ID issued stays issued), no table is left editing or inserting and the line filters follow
/// the current row. Never throws.
AddedCertificate addCertificate(Database &db, const std::string &folder, const std::string &settingsPath);

} // namespace dv
