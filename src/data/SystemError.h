#pragma once

#include <string>

namespace dv {

/// A Russian text for a system error code (errno), for messages that name a failed file.
std::string systemErrorText(int code);

/// The Russian text of a system error that comes as the system's own text of it (Qt's
/// errorString() of a file): that of the code whose text it is, or the text as it is when it
/// is none of the codes above.
std::string systemErrorTextFor(const std::string &systemText);

} // namespace dv
