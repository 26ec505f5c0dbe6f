#pragma once

#include <string>

namespace dv::platform {

/// The lock that makes one running program per user: named by a file path, held while the
/// object lives and dropped by the system when the holder dies. Asking whether it is held
/// never takes it, so two starts at the same moment cannot turn each other away.
class InstanceLock
{
public:
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    /// True when another holder has it. False also when it cannot be told (the start goes on).
    bool heldElsewhere() const;
    /// Takes it: false when another holder has it or the folder cannot hold it.
    bool claim();
    bool claimed() const { return m_handle != kNone; }

private:
    static constexpr long long kNone = -1;
    std::string m_path;
    long long m_handle = kNone;
};

} // namespace dv::platform
