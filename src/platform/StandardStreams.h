#pragma once

#include <string>
#include <vector>

namespace dv::platform {

/// The program's arguments, its own name first, in UTF-8 as every name here is: on POSIX argv
/// as it came; on Windows read from the wide command line, since argv holds them in the ANSI
/// code page, where a letter outside it (a Cyrillic one under a Western code page) is lost.
std::vector<std::string> programArguments(int argc, char **argv);

/// Lets a console show what the program prints, which is UTF-8: on Windows the console's code
/// page (866 or 437, that of the DOS programs) is set to UTF-8 while the program runs and
/// given back at its end; elsewhere, and without a console, nothing changes.
void printUtf8ToConsole();

/// Makes sure descriptors 0, 1 and 2 are open before the program opens any file of its own:
/// each closed one is opened on the null device (0 for reading, 1 and 2 for writing). Without
/// this a program started with a closed standard stream ("2>&-", or a Windows program with no
/// console) gets its first table on that number, and whatever it prints then lands in the
/// table. Ends the process with exit code 127 when the null device cannot be opened. Call it
/// first thing in main().
void ensureStandardDescriptors();

} // namespace dv::platform
