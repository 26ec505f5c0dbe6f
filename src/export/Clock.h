#pragma once

#include <ctime>
#include <functional>

namespace dv {

/// Where the submission file takes the local date and time of its header from; tests set a
/// fixed moment.
using Clock = std::function<std::tm()>;

/// The local date and time of the moment.
std::tm systemClock();

} // namespace dv
