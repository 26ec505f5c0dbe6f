// Work over the marked certificates done alongside another walk over them (the check's rules):
// batch by batch on that walk's threads while each certificate's record and lines are at hand,
// the output of the batches taken in the certificates' order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dv {

class MarkedWork
{
public:
    virtual ~MarkedWork() = default;

    /// Once the records of the marked certificates are known (in the order of the walk), before
    /// any batch; threads: how many threads the batches run on. False: the walk goes on without
    /// the work.
    virtual bool begin(const std::vector<const char *> &marked, unsigned threads) = 0;
    /// The certificates marked[first, end), on thread worker (0 .. threads-1); the output goes
    /// into out. Throws nothing: a failure is the work's own to keep.
    virtual void batch(size_t first, size_t end, unsigned worker, std::string &out) = 0;
    /// The output of the batch marked[first, end), the batches in order, on the walk's calling
    /// thread; throws nothing. Where the walk stops taking (it found what makes the work of no
    /// use), the batches stop short of the end.
    virtual void take(size_t first, size_t end, std::string &out) = 0;
};

} // namespace dv
