// The user's commands that combine subsystems (the check, the submission file, the import, ...),
// one header and one file per command. A command takes the open tables, the settings file and a
// host for its progress and questions, and returns what happened; it shows no window. The
// register window's handler asks what only a window can ask (a folder, a confirmation), calls
// the command and shows its result; dorvesta-tool parses its arguments, calls the same command
// and prints the result.
#pragma once

#include "commands/CheckCommand.h"
#include "commands/ImportCommand.h"
#include "commands/SubmissionFileCommand.h"
