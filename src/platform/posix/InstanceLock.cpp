#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <unistd.h>

namespace dv::platform {

namespace {

/// A write lock on the whole file, held by the open file (an OFD lock: a second open in the
/// same process conflicts with it too, and closing or dying releases it).
struct flock wholeFile()
{
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 0;
    lk.l_len = 0;
    lk.l_pid = 0;
    return lk;
}

} // namespace

InstanceLock::InstanceLock(std::string path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    if (m_handle != kNone)
        ::close(int(m_handle));
}

bool InstanceLock::heldElsewhere() const
{
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;   // the folder cannot hold a lock: nothing decides
    struct flock lk = wholeFile();
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool InstanceLock::claim()
{
    if (m_handle != kNone)
        return true;
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct flock lk = wholeFile();
    if (::fcntl(fd, F_OFD_SETLK, &lk) != 0) {
        ::close(fd);
        return false;
    }
    m_handle = fd;
    return true;
}

} // namespace dv::platform
