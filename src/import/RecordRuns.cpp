/*
 * Stores equally long records in separately allocated runs, so pointers from append stay valid
 * while more records are added, until reset or clear.
 */
#include "import/RecordRuns.h"

#include <algorithm>
#include <cstring>

namespace dv::imp {

void RecordRuns::reset(size_t length)
{
    clear();
    m_length = std::max<size_t>(1, length);
    // For 300-byte records this gives 1048576 / 300 = 3495 per run; a record longer than a
    // megabyte still gets a run of its own.
    m_perRun = std::max<size_t>(1, (size_t(1) << 20) / m_length);
}

char *RecordRuns::append(const char *blank)
{
    if (m_count == m_runs.size() * m_perRun)
        m_runs.push_back(std::make_unique_for_overwrite<char[]>(m_perRun * m_length));
    char *record = at(m_count++);
    std::memcpy(record, blank, m_length);
    return record;
}

void RecordRuns::dropLast()
{
    if (m_count > 0)
        --m_count;
}

std::vector<RecordRun> RecordRuns::runs() const
{
    std::vector<RecordRun> out;
    // With 3495 per run, 8000 records give runs of 3495, 3495 and 1010. A run emptied by dropLast
    // is left out.
    for (size_t k = 0; k * m_perRun < m_count; ++k)
        out.push_back({m_runs[k].get(), std::min(m_perRun, m_count - k * m_perRun)});
    return out;
}

void RecordRuns::clear()
{
    m_runs.clear();
    m_runs.shrink_to_fit();
    m_count = 0;
}

} // namespace dv::imp
