#include "export/Clock.h"

namespace dv {

std::tm systemClock()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace dv
