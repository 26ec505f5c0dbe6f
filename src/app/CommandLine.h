// What the program answers on its command line before any window exists.
#pragma once

#include <string>

namespace dv {

/// The text that "--help" or "--version" among the arguments (argv without the program's name)
/// asks for, empty when neither is there: the program then prints it and ends without opening
/// a window. UTF-8.
std::string commandLineAnswer(int argc, const char *const *argv);

} // namespace dv
