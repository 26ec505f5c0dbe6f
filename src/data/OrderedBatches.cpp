#include "OrderedBatches.h"

#include <algorithm>
#include <atomic>

namespace dv {

namespace {

std::atomic<unsigned> g_walkThreads{0};

} // namespace

unsigned walkThreads()
{
    if (const unsigned forced = g_walkThreads.load())
        return forced;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

void setWalkThreads(unsigned threads) { g_walkThreads.store(threads); }

} // namespace dv
