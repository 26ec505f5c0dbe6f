// "Сервис" → "Упорядочить по ФИО": certificate numbers 1, 2, 3, ... in name order.
#pragma once

#include "commands/CommandResult.h"

namespace dv {

struct Database;
class CommandHost;

/// Gives every certificate of db.TableBase (marked or not) the numbers 1, 2, 3, ... in the order
/// of the index "NAME", which the table keeps afterwards, on its first row. The status text and
/// the wait cursor go through host. A failing post ends the walk with the numbers given so far;
/// its error is in the result. The question before it is the caller's. Never throws.
CommandResult renumberCertificates(Database &db, CommandHost &host);

} // namespace dv
