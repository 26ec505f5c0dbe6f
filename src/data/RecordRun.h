#pragma once

#include <cstddef>

namespace dv {

/// Records one after another (the file's record length each, deletion flag first), as one run.
struct RecordRun
{
    const char *bytes = nullptr;
    size_t count = 0;
};

} // namespace dv
