#pragma once

#include "data/Interruption.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace dv {

/// How many threads a walk over many rows may use: the processors the process may run on, at
/// most four; 1 runs it on the calling thread alone. setWalkThreads overrides it for the
/// process (0 puts the default back), so that the tests can run a walk both ways.
unsigned walkThreads();
void setWalkThreads(unsigned threads);

/// Works through batches 0..count-1: produce(b, worker) makes the result of batch b, on up to
/// `threads` threads of its own (worker: which of them, 0..threads-1, for what each keeps), and consume(result) takes them on the calling thread in batch order, so
/// what comes out is the same as a plain loop gives, whatever the threads do. At most a few
/// results per thread wait to be consumed at a time, which bounds the memory. An exception of
/// produce or consume ends the work (the threads are joined) and is thrown again: that of the
/// first batch in order, as the loop would throw it. With one thread there is no thread at all.
template <class Result>
void runInOrder(size_t count, unsigned threads, const std::function<Result(size_t, unsigned)> &produce,
                const std::function<void(Result &&)> &consume)
{
    if (threads <= 1 || count <= 1) {
        for (size_t b = 0; b < count; ++b) {
            stopIfInterrupted();
            consume(produce(b, 0));
        }
        return;
    }
    struct Slot
    {
        std::optional<Result> result;
        std::exception_ptr error;
        bool ready = false;
    };
    const size_t window = size_t(threads) * 2;
    std::vector<Slot> slots(window);
    std::mutex mutex;
    std::condition_variable changed;
    size_t next = 0, consumed = 0;
    bool stop = false;

    const auto work = [&](unsigned worker) {
        for (;;) {
            size_t b;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || next < consumed + window; });
                if (stop || next >= count)
                    return;
                b = next++;
            }
            Slot made;
            try {
                made.result.emplace(produce(b, worker));
            } catch (...) {
                made.error = std::current_exception();
            }
            made.ready = true;
            {
                std::lock_guard lock(mutex);
                slots[b % window] = std::move(made);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const auto finish = [&] {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread &t : workers)
            t.join();
        workers.clear();
    };
    try {
        const size_t n = std::min<size_t>(threads, count);
        for (size_t i = 0; i < n; ++i)
            workers.emplace_back(work, unsigned(i));
        for (size_t b = 0; b < count; ++b) {
            Slot taken;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return slots[b % window].ready; });
                taken = std::move(slots[b % window]);
                slots[b % window] = Slot();
                consumed = b + 1;
            }
            changed.notify_all();
            if (taken.error)
                std::rethrow_exception(taken.error);
            stopIfInterrupted();
            consume(std::move(*taken.result));
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace dv
