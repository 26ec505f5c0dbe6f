// Folder tools/: dorvesta-tool, the command-line companion: one Cmd*.cpp per command (init, dump,
// check, export, import, print, backup, restore, new-year, help), the demo data, the helper that
// runs the commands needing the GUI libraries. This file: the command table and shared helpers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dv {
class Table;
}

namespace dv::tool {

/// Arguments after the command name, as given (UTF-8).
using Args = std::vector<std::string>;

/// One option of a command as the help lists it: "--dir DIR" and what it does (UTF-8).
struct OptionHelp
{
    const char *name;
    const char *text;
};

/// A command of the tool, provided by the command's own file: the help and the usage are built
/// from these, and the tool runs only the commands its table lists (ToolCommandTable.cpp).
struct ToolCommand
{
    const char *name;       ///< "export"
    const char *synopsis;   ///< the arguments after the name: "(--out FOLDER | --stdout) [--dir DIR]"
    const char *summary;    ///< what the command does, one line in Russian
    std::vector<OptionHelp> options;
    int (*run)(const Args &args);
};

/// Every command, in the order the help lists them.
const std::vector<const ToolCommand *> &toolCommands();
/// The command of that name, or nullptr.
const ToolCommand *findToolCommand(const std::string &name);
/// "Использование: dorvesta-tool NAME SYNOPSIS" and a line break, on stderr: what a command
/// prints when its arguments are wrong (and then returns 2). The fault noted for this run
/// (usageFault) comes first, as "dorvesta-tool NAME: FAULT".
void printUsage(const ToolCommand &command);
/// Notes what is wrong with the arguments ("неизвестный параметр --bogus"), for printUsage to
/// say; the first fault noted stands.
void usageFault(const std::string &what);
/// Notes what is wrong with the argument at index i, one the command cannot take: an option
/// among options without its value, another "--" argument, or a value more than the command
/// takes.
void badArgument(const Args &args, size_t i, std::initializer_list<std::string_view> options = {});

// The commands, each defined in its own file; each prints its own errors on stderr and returns
// the exit code.
extern const ToolCommand initCommand;
extern const ToolCommand dumpCommand;
extern const ToolCommand checkCommand;
extern const ToolCommand exportCommand;
extern const ToolCommand importCommand;
extern const ToolCommand printCommand;
extern const ToolCommand backupCommand;
extern const ToolCommand restoreCommand;
extern const ToolCommand newYearCommand;
extern const ToolCommand helpCommand;

int runInit(const Args &args);     ///< init DIR [--demo N] [--ini FILE]
int runDump(const Args &args);     ///< dump TABLE [--dir DIR]
int runCheck(const Args &args);    ///< check [--dir DIR] [--ini FILE] [--format text|tsv]
int runExport(const Args &args);   ///< export --out FOLDER | --stdout [--dir DIR] [--ini FILE]
int runImport(const Args &args);   ///< import [--dir DIR] [--ini FILE] [--dry-run] base.csv [dohod.csv] [vychet.csv]
int runPrint(const Args &args);    ///< print certificates|register --pdf FILE [--copies N] [--dir DIR] [--ini FILE]
int runBackup(const Args &args);   ///< backup [--dir DIR] [--out FILE.zip]
int runRestore(const Args &args);  ///< restore FILE.zip [--dir DIR]
int runNewYear(const Args &args);  ///< new-year FROM TO [--ini FILE]

/// The value after a flag such as "--dir", or def when the flag is absent.
/// Sets ok to false when the flag is the last argument.
std::string optionValue(const Args &args, const std::string &flag, const std::string &def, bool &ok);
bool hasFlag(const Args &args, const std::string &flag);
/// True when every argument from index first on is one of the flags or one of the options
/// followed by its value ("--dir DIR").
bool onlyOptions(const Args &args, std::initializer_list<std::string_view> options,
                 std::initializer_list<std::string_view> flags = {}, size_t first = 0);
/// Finishes or undoes a command left unfinished in the data folder dir (FolderTransaction) before
/// the command opens it, and says so on stderr. False (the message said) when the folder is busy
/// with another program's command or the record cannot be carried out: the command stops, exit 2.
bool folderRecovered(const char *command, const std::string &dir);
/// A settings file given with "--ini" must exist: false, with the message of command on stderr,
/// when it does not. An empty ini (none given) passes.
bool settingsFileFound(const char *command, const std::string &ini);
/// The settings file given, or else the one the data folder dir uses (its own, or the
/// program's: settingsFilePath).
std::string settingsPath(const std::string &ini, const std::string &dir);
/// Flushes stdout: false, with the message of command on stderr, when the output is lost.
bool outputFlushed(const char *command);
/// Writes to stderr, as "dorvesta-tool NAME: NOTICE", what the open tables say about how they
/// were read (a code page taken without being known): the command goes on.
void tellOpenNotices(const char *command, const std::vector<Table *> &tables);
/// The program directory of the running executable (with a trailing '/'), or the one given to
/// setProgramDirectory: the tool's helper works for the tool and uses the tool's.
std::string programDirectory();
void setProgramDirectory(const std::string &dir);

} // namespace dv::tool
