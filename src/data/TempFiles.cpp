/*
 * Makes temporary files and folders beside their final place and clears away those left by
 * processes that ended early. The name carries a marker and the process number, and the creator
 * holds a lock on the open descriptor while it works. parse() recognises these names and several
 * other forms; isStaleTemp() then weighs process, age and lock, and removeStaleTemps() applies it
 * to one folder. A new form of temporary name must be taught to parse(), or its leftovers are
 * never removed.
 */
#include "data/TempFiles.h"

#include "platform/PathText.h"

#include "platform/Files.h"
#include "platform/Process.h"

#include "data/Schema.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <strings.h>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {

constexpr const char *kMarker = ".dvtmp-";
// In seconds: how long an entry must rest unmodified when its process is not known to be gone.
constexpr time_t kAbandonedAfter = 10 * 60;

// Keeps the separator, so that a name can be appended directly; a bare file name gives an empty
// string and so the current folder.
std::string folderPart(const std::string &path)
{
    const auto slash = platform::lastSeparator(path);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool allDigits(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Plain ASCII ranges, whatever the locale. A dash fails, which is why a token cannot hold one.
bool alnum(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

/// A name of ours: the process that wrote it (0 when the name does not tell).
struct TempName
{
    bool ours = false;
    pid_t pid = 0;
};

/// libzip's "NAME.zip.XXXXXX" of a backup ("2026-12-18_22-15-30_pack.zip"), which earlier
/// versions left when they were killed while writing one.
bool isLeftBackupPart(const std::string &name)
{
    // In the shape 'd' stands for a digit and other characters for themselves. It has 20
    // characters; the name needs 12 more at least: one of the backup's name, the five of ".zip."
    // and six at the end.
    static const char shape[] = "dddd-dd-dd_dd-dd-dd_";
    const size_t n = sizeof shape - 1;
    if (name.size() < n + 12 || name.compare(name.size() - 11, 5, ".zip.") != 0 || !alnum(name.substr(name.size() - 6)))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (shape[i] == 'd' ? !(name[i] >= '0' && name[i] <= '9') : name[i] != shape[i])
            return false;
    return true;
}

// Tries each known form in turn. A form without a process number leaves pid at 0, and the entry is
// then judged by age and lock.
TempName parse(const std::string &name)
{
    TempName t;
    if (isLeftBackupPart(name)) {
        t.ours = true;   // no process named: left alone for ten minutes
        return t;
    }
    // Every form below starts with a dot.
    if (name.size() < 3 || name[0] != '.')
        return t;
    // ".NAME.dvtmp-PID-TOKEN"
    if (const auto m = name.rfind(kMarker); m != std::string::npos && m > 1) {
        // ".A.dbf.dvtmp-4711-aB3xYz" leaves "4711-aB3xYz": process 4711 and a token. The last
        // marker counts, so a temporary made for a temporary gives its own process.
        const std::string rest = name.substr(m + std::strlen(kMarker));
        const auto dash = rest.find('-');
        if (dash != std::string::npos && allDigits(rest.substr(0, dash)) && alnum(rest.substr(dash + 1))) {
            t.ours = true;
            t.pid = pid_t(std::atol(rest.substr(0, dash).c_str()));
            return t;
        }
    }
    // Earlier versions: ".S....txt.PID.N.tmp" (the submission file)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0 && name[1] == 'S') {
        // ".S01.txt.4711.2.tmp" is read from the end: n is the dot before 2, p the dot before
        // 4711, and the four characters before p must be ".txt". p >= 5 keeps that look back
        // inside the name.
        const std::string body = name.substr(0, name.size() - 4);
        const auto n = body.rfind('.');
        const auto p = n == std::string::npos ? std::string::npos : body.rfind('.', n - 1);
        if (p != std::string::npos && allDigits(body.substr(n + 1)) && allDigits(body.substr(p + 1, n - p - 1))
            && p >= 5 && ::strncasecmp(body.c_str() + p - 4, ".txt", 4) == 0) {
            t.ours = true;
            t.pid = pid_t(std::atol(body.substr(p + 1, n - p - 1).c_str()));
            return t;
        }
    }
    // ".TABLE.restore-PID.tmp" (a table being restored from a backup)
    if (const auto r = name.rfind(".restore-"); r != std::string::npos && name.size() > 4
        && name.compare(name.size() - 4, 4, ".tmp") == 0) {
        // 9 is the length of ".restore-" and 4 that of ".tmp": ".TABLE.restore-4711.tmp" has 23
        // characters and r is 6, which leaves 4 for the number.
        const std::string pid = name.substr(r + 9, name.size() - 4 - r - 9);
        const std::string table = name.substr(1, r - 1);
        // The table must be one of the known schemas, so a like-named file of another program is
        // not claimed.
        for (const TableSchema *s : allSchemas())
            if (allDigits(pid) && ::strcasecmp(table.c_str(), s->fileName.c_str()) == 0) {
                t.ours = true;
                t.pid = pid_t(std::atol(pid.c_str()));
            }
        if (t.ours)
            return t;
    }
    // ".TABLE.pack-XXXXXX" and ".Dorvesta.ini.XXXXXX" (mkstemp's six characters)
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot < 2)
        return t;
    const std::string tail = name.substr(dot + 1);
    const std::string base = name.substr(1, dot - 1);
    // 11 is "pack-" and six characters. Again the table must be known.
    if (tail.size() == 11 && tail.compare(0, 5, "pack-") == 0 && alnum(tail.substr(5))) {
        const std::string table = name.substr(1, dot - 1);
        for (const TableSchema *s : allSchemas())
            if (::strcasecmp(table.c_str(), s->fileName.c_str()) == 0)
                t.ours = true;
    } else if (tail.size() == 6 && alnum(tail) && ::strcasecmp(base.c_str(), "Dorvesta.ini") == 0) {
        t.ours = true;
    }
    return t;
}

mode_t currentUmask()
{
    // umask() tells the mask only by replacing it, so the old one is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// False for 0, so a name without a process is never taken as abandoned on this ground.
bool processGone(long pid)
{
    return pid > 0 && !platform::processAlive(pid);
}

} // namespace

// For "data/A.dbf" and process 4711 this gives "data/.A.dbf.dvtmp-4711-" and the token, in the
// same folder as the final file.
std::string tempPathBeside(const std::string &finalPath, const std::string &token)
{
    return folderPart(finalPath) + "." + platform::nameOfPath(finalPath) + kMarker + std::to_string(platform::processId()) + "-" + token;
}

// Tries without waiting. The system drops the lock when the process ends, however it ends, which
// makes it a sign of life for isStaleTemp().
bool lockTemp(int fd)
{
    return platform::tryLockFile(fd, platform::LockKind::Exclusive);
}

// On success the caller owns the descriptor and must keep it open as long as the file is in use,
// for the lock goes with it. On failure nothing is left behind and path is unchanged.
int createTempFile(const std::string &finalPath, mode_t mode, std::string &path)
{
    std::string pattern = tempPathBeside(finalPath, "XXXXXX");
    const int fd = platform::createUniqueFile(pattern);
    if (fd < 0)
        return -1;
    // Applies the umask by hand, as setting a mode explicitly bypasses it: 0666 with a mask of 022
    // gives 0644.
    if (platform::setMode(fd, int(mode & ~currentUmask())) != 0 || !lockTemp(fd)) {
        // Kept aside because closing and removing may overwrite the reason the caller wants to
        // read.
        const int err = errno;
        ::close(fd);
        platform::removeFile(pattern);
        errno = err;
        return -1;
    }
    path = pattern;
    return fd;
}

int createLockedFolder(std::string pattern, std::string &path)
{
    if (!platform::createUniqueFolder(pattern))
        return -1;
    // A folder is opened just to have a descriptor to lock. O_CLOEXEC keeps a started program from
    // inheriting it and holding the lock on.
    const int fd = platform::openFile(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || !lockTemp(fd)) {
        const int err = errno;
        if (fd >= 0)
            ::close(fd);
        platform::removeFolder(pattern);
        errno = err;
        return -1;
    }
    path = pattern;
    return fd;
}

int createTempFolder(const std::string &finalPath, std::string &path)
{
    const int fd = createLockedFolder(tempPathBeside(finalPath, "XXXXXX"), path);
    if (fd >= 0)
        ::chmod(path.c_str(), 0777 & ~currentUmask());   // mkdtemp makes it 0700; a data folder is not private
    return fd;
}

bool isTempName(const std::string &name)
{
    return parse(name).ours;
}

// Goes from cheap to costly tests, and any doubt, such as a failed status or open, means the entry
// stays.
bool isStaleTemp(const std::string &path)
{
    const TempName t = parse(platform::nameOfPath(path));
    if (!t.ours)
        return false;
    // A link is never counted as ours, whatever its name.
    if (platform::isLink(path))
        return false;
    platform::FileStatus st;
    const platform::FileKind kind = platform::kindAt(path);
    if ((kind != platform::FileKind::Regular && kind != platform::FileKind::Folder) ||
        !platform::statusAt(path, st))
        return false;
    // An entry of an ended process passes at once; otherwise it must be 600 seconds old, so one
    // modified 599 seconds ago stays. This also covers a process number since given to another
    // program.
    if (!processGone(t.pid) && std::time(nullptr) - st.modified.tv_sec < kAbandonedAfter)
        return false;
    // O_NOFOLLOW refuses a link that took the entry's place after the test above, and O_NONBLOCK
    // keeps the open from waiting.
    const int fd = platform::openFile(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock is taken just as a test and given back by the close; it fails while the creator
    // still holds its own.
    const bool free = lockTemp(fd);   // nobody works on it
    ::close(fd);
    return free;
}

int removeStaleTemps(const std::string &dir)
{
    // An empty name means the current folder; without this the paths below would start at the
    // root.
    const std::string folder = dir.empty() ? std::string(".") : dir;
    std::vector<std::string> names;
    if (!platform::namesIn(folder, names))
        return 0;
    std::vector<std::string> stale;
    for (const std::string &name : names) {
        const std::string path = folder + "/" + name;
        // The name is tested first to spare other files the status calls.
        if (isTempName(name.c_str()) && isStaleTemp(path))
            stale.push_back(path);
    }
    int removed = 0;
    for (const std::string &path : stale) {
        std::error_code ec;
        // Looked up again at removal time. A link goes to removeFile(), so the folder it points to
        // is not emptied.
        const bool folderToo = !platform::isLink(path) && platform::kindAt(path) == platform::FileKind::Folder;
        if (folderToo ? std::filesystem::remove_all(platform::pathOf(path), ec) > 0 : platform::removeFile(path) == 0)
            ++removed;
    }
    return removed;
}

} // namespace dv
