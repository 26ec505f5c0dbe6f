#pragma once

#include "data/RecordRun.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace dv::imp {

/// The records of one table an import adds, one after another in runs of about a megabyte:
/// growing never moves what is there (no copy, no spare room the size of the whole), and every
/// run goes to the file as it lies.
class RecordRuns
{
public:
    /// Empties and takes records of length bytes from now on.
    void reset(size_t length);
    /// A new last record, a copy of blank (length bytes).
    char *append(const char *blank);
    /// Takes the last record back.
    void dropLast();
    size_t size() const { return m_count; }
    char *at(size_t i) { return m_runs[i / m_perRun].get() + (i % m_perRun) * m_length; }
    /// The runs in order, for the engine's append.
    std::vector<RecordRun> runs() const;
    /// Gives the memory back.
    void clear();

private:
    size_t m_length = 1;
    size_t m_perRun = 1;
    size_t m_count = 0;
    std::vector<std::unique_ptr<char[]>> m_runs;
};

} // namespace dv::imp
