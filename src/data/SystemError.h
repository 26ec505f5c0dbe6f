#pragma once

#include <string>

namespace dv {

/// A Russian text for a system error code (errno), for messages that name a failed file.
std::string systemErrorText(int code);

} // namespace dv
