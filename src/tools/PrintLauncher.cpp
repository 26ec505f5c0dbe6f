// dorvesta-tool print in the tool: the tool replaces itself with the print helper, which does the
// printing with the same arguments, output and exit code (PrintToPdf.cpp).
#include "ToolCommands.h"

#include "SystemError.h"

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
    const std::string beside = programDir + "dorvesta-tool-print";
    if (::access(beside.c_str(), X_OK) == 0)
        return beside;
    return programDir + "../libexec/dorvesta/dorvesta-tool-print";
}

} // namespace

int runPrint(const Args &args)
{
    const std::string programDir = programDirectory();
    const std::string helper = helperPath(programDir);
    std::vector<std::string> words = {helper, programDir};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    ::execv(helper.c_str(), argv.data());
    std::fprintf(stderr, "dorvesta-tool print: не удалось запустить программу печати %s: %s\n", helper.c_str(),
                 systemErrorText(errno).c_str());
    return 2;
}

} // namespace dv::tool
