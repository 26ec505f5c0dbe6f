#pragma once

#include <cerrno>

// errno codes that not every system's C library has; where one is missing no call sets it,
// and it only has to differ from every other code.
#ifndef EDQUOT
#define EDQUOT 10069
#endif
