#include "export/Clock.h"

#include "platform/Files.h"

namespace dv {

std::tm systemClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    local = platform::localTime(now);
    return local;
}

} // namespace dv
