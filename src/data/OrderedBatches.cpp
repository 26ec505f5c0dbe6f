#include "data/OrderedBatches.h"

#include "platform/Process.h"

#include <algorithm>
#include <atomic>

namespace dv {

namespace {

std::atomic<unsigned> g_walkThreads{0};

/// The processors this process may run on (fewer than the machine has when it is started with
/// a processor set of its own), so that a walk never runs more threads than it can use.
unsigned usableProcessors()
{
    return platform::usableCores();
}

} // namespace

unsigned walkThreads()
{
    if (const unsigned forced = g_walkThreads.load())
        return forced;
    return std::clamp(usableProcessors(), 1u, 4u);
}

void setWalkThreads(unsigned threads) { g_walkThreads.store(threads); }

} // namespace dv
