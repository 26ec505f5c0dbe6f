// The user's commands that combine subsystems (the check, the submission file, the import, adding,
// deleting and renumbering certificates, backup and restore, new year, the prints), one header
// and one file per command. A command takes the open tables, the settings file and a
// host for its progress and questions, and returns what happened; it shows no window. The
// register window's handler asks what only a window can ask (a folder, a confirmation), calls
// the command and shows its result; dorvesta-tool parses its arguments, calls the same command
// and prints the result. The prints paint the forms and so need QtGui: they are a library of
// their own (PrintCertificates.h, PrintRegister.h), left out here.
#pragma once

#include "commands/AddCertificate.h"
#include "commands/BackupFolder.h"
#include "commands/CheckCommand.h"
#include "commands/DeleteCertificate.h"
#include "commands/ImportCommand.h"
#include "commands/RenumberCertificates.h"
#include "commands/RestoreFolder.h"
#include "commands/StartNewYear.h"
#include "commands/SubmissionFileCommand.h"
