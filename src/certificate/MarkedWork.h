// Work over the marked certificates done alongside another walk over them (the check's rules):
// certificate by certificate on that walk's threads, right after the walk has read each one (its
// record, lines and amounts at hand), the output of the batches taken in the certificates' order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dv {

struct CertificateValues;

class MarkedWork
{
public:
    virtual ~MarkedWork() = default;

    /// Once the records of the marked certificates are known (in the order of the walk), before
    /// any batch; threads: how many threads the batches run on. False: the walk goes on without
    /// the work.
    virtual bool begin(const std::vector<const char *> &marked, unsigned threads) = 0;
    /// Before the certificates marked[first, end) of a batch, on thread worker (0 .. threads-1);
    /// their output goes into out.
    virtual void startBatch(size_t first, size_t end, unsigned worker, std::string &out) = 0;
    /// One certificate of that batch, in order, as the walk read it. Throws nothing: a failure
    /// is the work's own to keep.
    virtual void certificate(const CertificateValues &values, unsigned worker, std::string &out) = 0;
    /// The output of the batch marked[first, end), the batches in order, on the walk's calling
    /// thread; throws nothing. Where the walk stops taking (it found what makes the work of no
    /// use), the batches stop short of the end.
    virtual void take(size_t first, size_t end, std::string &out) = 0;
};

} // namespace dv
