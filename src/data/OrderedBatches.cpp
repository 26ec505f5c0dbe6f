#include "data/OrderedBatches.h"

#include <algorithm>
#include <atomic>
#include <sched.h>

namespace dv {

namespace {

std::atomic<unsigned> g_walkThreads{0};

/// The processors this process may run on (fewer than the machine has when it is started with
/// a processor set of its own), so that a walk never runs more threads than it can use.
unsigned usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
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
