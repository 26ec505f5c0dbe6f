#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dv::tool {

/// Arguments after the command name, as given (UTF-8).
using Args = std::vector<std::string>;

// Each command prints its own errors on stderr and returns the exit code.
int runInit(const Args &args);     ///< init DIR [--demo N]
int runDump(const Args &args);     ///< dump TABLE [--dir DIR]
int runCheck(const Args &args);    ///< check [--dir DIR] [--ini FILE]
int runExport(const Args &args);   ///< export --out FOLDER | --stdout [--dir DIR] [--ini FILE]
int runImport(const Args &args);   ///< import [--dir DIR] [--ini FILE] [--dry-run] base.csv [dohod.csv] [vychet.csv]
int runPrint(const Args &args);    ///< print certificates|register --pdf FILE [--copies N] [--dir DIR] [--ini FILE]

/// The value after a flag such as "--dir", or def when the flag is absent.
/// Sets ok to false when the flag is the last argument.
std::string optionValue(const Args &args, const std::string &flag, const std::string &def, bool &ok);
bool hasFlag(const Args &args, const std::string &flag);
/// True when every argument from index first on is one of the flags or one of the options
/// followed by its value ("--dir DIR").
bool onlyOptions(const Args &args, std::initializer_list<std::string_view> options,
                 std::initializer_list<std::string_view> flags = {}, size_t first = 0);
/// A settings file given with "--ini" must exist: false, with the message of command on stderr,
/// when it does not. An empty ini (none given) passes.
bool settingsFileFound(const char *command, const std::string &ini);
/// The settings file given, or the program's own (settingsFilePath) when none is.
std::string settingsPath(const std::string &ini);
/// Flushes stdout: false, with the message of command on stderr, when the output is lost.
bool outputFlushed(const char *command);
/// The program directory of the running executable (with a trailing '/').
std::string programDirectory();

} // namespace dv::tool
