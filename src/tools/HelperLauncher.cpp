// dorvesta-tool print, backup and restore in the tool: the tool replaces itself with its helper,
// which runs the command with the same arguments, output and exit code (ToolHelper.cpp).
#include "tools/ToolCommands.h"

#include "platform/Files.h"

#include "platform/Process.h"

#include "data/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace dv::tool {

namespace {

/// The helper beside the tool (a build tree, a portable folder), or where an installed tool's
/// helpers are: PREFIX/libexec/dorvesta beside PREFIX/bin.
std::string helperPath(const std::string &programDir)
{
    const std::string beside = programDir + platform::programFileName("dorvesta-tool-helper");
    if (platform::mayAccess(beside, X_OK))
        return beside;
    return programDir + "../libexec/dorvesta/dorvesta-tool-helper";
}

/// Replaces the tool with the helper running the command; returns only when it cannot.
int runInHelper(const char *command, const Args &args)
{
    const std::string programDir = programDirectory();
    const std::string helper = helperPath(programDir);
    std::vector<std::string> words = {helper, programDir, command};
    words.insert(words.end(), args.begin(), args.end());
    std::fflush(stdout);
    std::fflush(stderr);
    platform::runInstead(helper, std::move(words));
    std::fprintf(stderr, "dorvesta-tool %s: не удалось запустить %s: %s\n", command, helper.c_str(),
                 systemErrorText(errno).c_str());
    return 2;
}

} // namespace

int runPrint(const Args &args) { return runInHelper("print", args); }
int runBackup(const Args &args) { return runInHelper("backup", args); }
int runRestore(const Args &args) { return runInHelper("restore", args); }

} // namespace dv::tool
