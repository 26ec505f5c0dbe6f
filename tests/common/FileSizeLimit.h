// A full disk for the files this process writes: no file may grow past a size while it lives.
#pragma once

#if __has_include(<sys/resource.h>)
#include <csignal>
#include <sys/resource.h>
#define DORVESTA_TEST_FILE_SIZE_LIMIT 1
#else
// Windows has no such limit: the tests that need one are skipped there.
using rlim_t = unsigned long long;
#define DORVESTA_TEST_FILE_SIZE_LIMIT 0
#endif

namespace dv::test {

/// Limits the size of files this process may write, for the scope: a write past the limit fails
/// (EFBIG) as it would on a full disk, and writes in place below it still succeed.
class FileSizeLimit
{
public:
    /// False where the system has no such limit (the scope then limits nothing).
    static constexpr bool available = DORVESTA_TEST_FILE_SIZE_LIMIT != 0;

#if DORVESTA_TEST_FILE_SIZE_LIMIT
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
#else
    explicit FileSizeLimit(rlim_t) {}
#endif
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

#if DORVESTA_TEST_FILE_SIZE_LIMIT
private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
#endif
};

} // namespace dv::test
