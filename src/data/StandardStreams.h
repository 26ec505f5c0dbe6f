#pragma once

namespace dv {

/// Makes sure descriptors 0, 1 and 2 are open before the program opens any file of its own:
/// each closed one is opened on /dev/null (0 for reading, 1 and 2 for writing). Without this a
/// program started with a closed standard stream ("2>&-") gets its first table on that number,
/// and whatever it prints then lands in the table. Ends the process with exit code 127 when
/// /dev/null itself cannot be opened. Call it first thing in main().
void ensureStandardDescriptors();

} // namespace dv
