#pragma once

#include <string>
#include <vector>

namespace dv::tool {

/// Arguments after the command name, as given (UTF-8).
using Args = std::vector<std::string>;

// Each command prints its own errors on stderr and returns the exit code.
int runInit(const Args &args);     ///< init DIR [--demo N]
int runDump(const Args &args);     ///< dump TABLE [--dir DIR]
int runCheck(const Args &args);    ///< check [--dir DIR] [--ini FILE]
int runExport(const Args &args);   ///< export --out FOLDER | --stdout [--dir DIR] [--ini FILE]
int runPrint(const Args &args);    ///< print certificates|register --pdf FILE [--copies N] [--dir DIR] [--ini FILE]

/// The value after a flag such as "--dir", or def when the flag is absent.
/// Sets ok to false when the flag is the last argument.
std::string optionValue(const Args &args, const std::string &flag, const std::string &def, bool &ok);
bool hasFlag(const Args &args, const std::string &flag);
/// The program directory of the running executable (with a trailing '/').
std::string programDirectory();

} // namespace dv::tool
