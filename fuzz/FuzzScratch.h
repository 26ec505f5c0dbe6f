// The scratch folder of one fuzzing process: in /dev/shm where there is one (every pack, rebuild
// and settings write syncs), named after the target and the process, and removed when the process
// exits. A run that ends without its exit handlers (a crash found, a timeout, Ctrl+C: libFuzzer
// then leaves at once) leaves its folder only until the next run of any target starts, which
// removes the folders of processes that are gone.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

inline const char kScratchPrefix[] = "dorvesta-fuzz-";

/// Removes the scratch folders in dir whose process is gone.
inline void removeLeftScratch(const std::string &dir)
{
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kScratchPrefix, 0) != 0)
            continue;
        // dorvesta-fuzz-TARGET-PID-XXXXXX
        const size_t end = name.rfind('-');
        const size_t start = end == std::string::npos ? std::string::npos : name.rfind('-', end - 1);
        if (start == std::string::npos)
            continue;
        const long pid = std::strtol(name.c_str() + start + 1, nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ec);
    }
}

/// The folder of this process for the target, made at the first call.
inline const std::string &scratchFolder(const char *target)
{
    static const std::string folder = [target] {
        const std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        removeLeftScratch(base);
        std::string pattern = base + "/" + kScratchPrefix + target + "-" + std::to_string(::getpid()) + "-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

} // namespace fuzz
