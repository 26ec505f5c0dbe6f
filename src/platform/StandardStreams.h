#pragma once

namespace dv::platform {

/// Makes sure descriptors 0, 1 and 2 are open before the program opens any file of its own:
/// each closed one is opened on the null device (0 for reading, 1 and 2 for writing). Without
/// this a program started with a closed standard stream ("2>&-", or a Windows program with no
/// console) gets its first table on that number, and whatever it prints then lands in the
/// table. Ends the process with exit code 127 when the null device cannot be opened. Call it
/// first thing in main().
void ensureStandardDescriptors();

} // namespace dv::platform
