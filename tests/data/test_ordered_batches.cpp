// Batches worked on threads and taken in order: what comes out, which error is thrown, and how
// far the threads may run ahead.
#include "data/OrderedBatches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace dv;

namespace {

/// Batches that take uneven times, so that on threads later ones are often done first.
void unevenWork(size_t b)
{
    std::this_thread::sleep_for(std::chrono::microseconds((b * 7919) % 13 * 50));
}

TEST(OrderedBatches, ResultsInBatchOrderAndTheFirstFailureInOrderThrown)
{
    for (const unsigned threads : {1u, 2u, 4u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::vector<size_t> taken;
        std::atomic<int> outstanding{0}, mostOutstanding{0};
        const auto produce = [&](size_t b, unsigned worker) {
            EXPECT_LT(worker, threads);
            unevenWork(b);
            const int now = ++outstanding;
            for (int seen = mostOutstanding; now > seen && !mostOutstanding.compare_exchange_weak(seen, now);) {
            }
            return b * 10;
        };
        runInOrder<size_t>(40, threads, produce, [&](size_t &&r) {
            --outstanding;
            taken.push_back(r / 10);
        });
        ASSERT_EQ(taken.size(), 40u);
        for (size_t b = 0; b < taken.size(); ++b)
            EXPECT_EQ(taken[b], b);
        // The results waiting to be taken stay within a few per thread.
        EXPECT_LE(mostOutstanding.load(), int(2 * threads + 1));

        // Batches 9 and 23 fail (23 usually first on threads): batch 9's error comes out, after
        // exactly the batches before it were taken.
        taken.clear();
        const auto failing = [&](size_t b, unsigned) -> size_t {
            unevenWork(40 - b);
            if (b == 9 || b == 23)
                throw std::runtime_error("batch " + std::to_string(b));
            return b;
        };
        try {
            runInOrder<size_t>(40, threads, failing, [&](size_t &&r) { taken.push_back(r); });
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "batch 9");
        }
        EXPECT_EQ(taken, (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

        // An error of the taker ends the work too.
        taken.clear();
        EXPECT_THROW(runInOrder<size_t>(40, threads, [](size_t b, unsigned) { return b; },
                                        [&](size_t &&r) {
                                            if (r == 5)
                                                throw std::logic_error("taker");
                                            taken.push_back(r);
                                        }),
                     std::logic_error);
        EXPECT_EQ(taken.size(), 5u);
    }
}

TEST(OrderedBatches, ThreadsOfAWalkCanBeSetAndPutBack)
{
    const unsigned byDefault = walkThreads();
    EXPECT_GE(byDefault, 1u);
    EXPECT_LE(byDefault, 4u);
    EXPECT_LE(byDefault, std::max(1u, std::thread::hardware_concurrency()));
    setWalkThreads(3);
    EXPECT_EQ(walkThreads(), 3u);
    setWalkThreads(0);
    EXPECT_EQ(walkThreads(), byDefault);
}

} // namespace
