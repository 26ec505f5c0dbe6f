// What the program answers on its command line before any window exists.
#pragma once

#include <string>

namespace dv {

/// The answer to a command line that ends the run before a window is opened.
struct CommandLineAnswer
{
    std::string out;   ///< for stdout (UTF-8)
    std::string err;   ///< for stderr (UTF-8)
    int code = -1;     ///< the exit code; -1: no answer, the program starts
};

/// What the arguments (argv without the program's name) ask before a display is needed:
/// "--help" or "--version" is printed with exit code 0; an unknown option (any other argument
/// beginning with '-') is said with the usage on stderr, exit code 2. The first of these in the
/// command line decides; "/P", "/R" and a folder start the program.
CommandLineAnswer commandLineAnswer(int argc, const char *const *argv);

} // namespace dv
