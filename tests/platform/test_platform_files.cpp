// The operating system seam: what the engine, the data folder and the program rely on from it,
// the same on every system it is built for.
#include "platform/Files.h"
#include "platform/PathText.h"
#include "platform/InstanceLock.h"
#include "platform/MappedFile.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dv::platform;

namespace {

fs::path fromUtf8(const std::string &s)
{
    return fs::path(std::u8string(s.begin(), s.end()));
}

std::string utf8(const fs::path &p)
{
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

class PlatformFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() /
                ("dv-platform-" + std::to_string(processId()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    std::string path(const std::string &name) const
    {
        return utf8(m_dir / fromUtf8(name));
    }
    static std::string contents(const std::string &p)
    {
        std::ifstream in(fromUtf8(p), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    int create(const std::string &p, const std::string &bytes)
    {
        const int fd = openFile(p, O_RDWR | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        EXPECT_EQ(writeAt(fd, bytes.data(), bytes.size(), 0), std::int64_t(bytes.size()));
        return fd;
    }
    fs::path m_dir;
};

TEST_F(PlatformFiles, PositionedWritesAndReadsKeepBytesAsTheyAre)
{
    // A Cyrillic name, and bytes a text mode would change (CR LF, 0x1A, 0x00).
    const std::string p = path("таблица.dbf");
    const int fd = create(p, std::string("ab\r\ncd\x1a\0ef", 10));
    ASSERT_EQ(writeAt(fd, "XY", 2, 3), 2);
    ASSERT_EQ(writeAt(fd, "Z", 1, 12), 1);   // past the end: the gap reads as zeros
    char buf[16] = {};
    ASSERT_EQ(readAt(fd, buf, sizeof buf, 0), 13);
    EXPECT_EQ(std::string(buf, 13), std::string("ab\rXYd\x1a\0ef\0\0Z", 13));
    EXPECT_EQ(readAt(fd, buf, sizeof buf, 13), 0);   // at the end: nothing, no error
    EXPECT_EQ(syncFile(fd), 0);
    EXPECT_EQ(::close(fd), 0);
    EXPECT_EQ(contents(p).size(), 13u);
    EXPECT_TRUE(fs::exists(fromUtf8(p)));
    EXPECT_EQ(syncFolder(utf8(m_dir)), 0);
}

TEST_F(PlatformFiles, OpenReportsWhatIsMissingOrAlreadyThere)
{
    errno = 0;
    EXPECT_LT(openFile(path("нет.dbf"), O_RDONLY), 0);
    EXPECT_EQ(errno, ENOENT);
    ::close(create(path("есть.dbf"), "1"));
    errno = 0;
    EXPECT_LT(openFile(path("есть.dbf"), O_WRONLY | O_CREAT | O_EXCL, 0644), 0);
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(PlatformFiles, WholeFileLocksConflictBetweenOpenFiles)
{
    const std::string p = path("base.dbf");
    const int a = create(p, "data");
    const int b = openFile(p, O_RDWR);
    ASSERT_GE(b, 0);
    struct Case { LockKind first, second; bool secondGets; };
    const Case cases[] = {
        {LockKind::Exclusive, LockKind::Exclusive, false},
        {LockKind::Exclusive, LockKind::Shared, false},
        {LockKind::Shared, LockKind::Exclusive, false},
        {LockKind::Shared, LockKind::Shared, true},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(tryLockFile(a, c.first));
        errno = 0;
        EXPECT_EQ(tryLockFile(b, c.second), c.secondGets);
        if (c.secondGets)
            EXPECT_TRUE(unlockFile(b));
        else
            EXPECT_EQ(errno, EWOULDBLOCK);
        EXPECT_TRUE(unlockFile(a));
    }
    // A lock goes with the close of its file.
    ASSERT_TRUE(tryLockFile(a, LockKind::Exclusive));
    ASSERT_EQ(::close(a), 0);
    EXPECT_TRUE(tryLockFile(b, LockKind::Exclusive));
    ::close(b);
}

TEST_F(PlatformFiles, ReplaceTakesThePlaceOfTheOldFileInOneStep)
{
    const std::string target = path("Dorvesta.ini"), temp = path(".Dorvesta.ini.new");
    ::close(create(target, "old"));
    ::close(create(temp, "new contents"));
    ASSERT_EQ(replaceFile(temp, target), 0) << std::strerror(errno);
    EXPECT_EQ(contents(target), "new contents");
    EXPECT_FALSE(fs::exists(fromUtf8(temp)));
    errno = 0;
    EXPECT_EQ(replaceFile(temp, target), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(contents(target), "new contents");
}

TEST_F(PlatformFiles, AFileHeldOpenHereIsReplacedAndStaysHeldAndLocked)
{
    // A pack or a rewritten command record: the table is open and locked here, its new copy
    // beside it is open and locked too.
    const std::string target = path("base.dbf"), temp = path(".base.dbf.new");
    const auto lockedNow = [&] {
        const int other = openFile(target, O_RDWR);
        EXPECT_GE(other, 0);
        errno = 0;
        const bool free = tryLockFile(other, LockKind::Exclusive);
        const int err = errno;
        ::close(other);
        return !free && err == EWOULDBLOCK;
    };
    const auto bytesOf = [](int fd) {
        char buf[16] = {};
        const std::int64_t n = readAt(fd, buf, sizeof buf, 0);
        return std::string(buf, n > 0 ? std::size_t(n) : 0);
    };

    int held = create(target, "old");
    ASSERT_TRUE(tryLockFile(held, LockKind::Exclusive));
    int from = create(temp, "new rows");
    ASSERT_TRUE(tryLockFile(from, LockKind::Exclusive));

    // Failed: the old file stays in place, held and locked; the new one is still the caller's.
    const int keptFrom = from;
    errno = 0;
    EXPECT_EQ(replaceHeldFile(path("missing"), from, target, held, O_RDWR, LockKind::Exclusive), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(from, keptFrom);
    ASSERT_GE(held, 0);
    EXPECT_EQ(bytesOf(held), "old");
    EXPECT_TRUE(lockedNow());

    ASSERT_EQ(replaceHeldFile(temp, from, target, held, O_RDWR, LockKind::Exclusive), 0) << std::strerror(errno);
    EXPECT_EQ(from, -1);
    ASSERT_GE(held, 0);
    EXPECT_EQ(contents(target), "new rows");
    EXPECT_EQ(bytesOf(held), "new rows");
    EXPECT_FALSE(fs::exists(fromUtf8(temp)));
    EXPECT_TRUE(lockedNow());
    // What the descriptor says is what the name says: the outside-change check compares them.
    FileStatus byFd, byName;
    ASSERT_TRUE(statusOf(held, byFd));
    ASSERT_TRUE(statusAt(target, byName));
    EXPECT_EQ(byFd.device, byName.device);
    EXPECT_EQ(byFd.inode, byName.inode);
    ::close(held);

    // Nothing held yet (a command's first record): a plain replace.
    held = -1;
    from = create(temp, "first");
    const int first = from;
    ASSERT_EQ(replaceHeldFile(temp, from, target, held, O_RDWR, LockKind::Exclusive), 0) << std::strerror(errno);
    EXPECT_EQ(held, first);
    EXPECT_EQ(from, -1);
    EXPECT_EQ(contents(target), "first");
    ::close(held);
}

TEST_F(PlatformFiles, NobodyElseLocksAFileWhileItsHolderReplacesIt)
{
    // One side packs over and over; the other (a second instance: its own descriptors, so its
    // own locks) tries to lock the table every 2 ms. It may lock a file that is no longer the
    // table (the old one, renamed away), never the one under the table's name. (Holding the table
    // open all the time would keep an older Windows from replacing it at all.)
    const std::string target = path("base.dbf");
    int held = create(target, "0");
    ASSERT_TRUE(tryLockFile(held, LockKind::Exclusive));
    std::atomic<bool> done{false};
    std::atomic<int> slippedIn{0}, tries{0};
    std::thread other([&] {
        while (!done) {
            const int fd = openFile(target, O_RDWR);
            if (fd < 0)
                continue;
            if (tryLockFile(fd, LockKind::Exclusive)) {
                FileStatus mine, named;
                if (statusOf(fd, mine) && statusAt(target, named) && mine.device == named.device &&
                    mine.inode == named.inode)
                    ++slippedIn;
                unlockFile(fd);
            }
            ::close(fd);
            ++tries;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int failed = 0;
    for (int i = 1; i <= 200; ++i) {
        const std::string temp = path(".base.dbf." + std::to_string(i));
        int from = create(temp, std::to_string(i));
        if (!tryLockFile(from, LockKind::Exclusive) ||
            replaceHeldFile(temp, from, target, held, O_RDWR, LockKind::Exclusive) != 0 || held < 0) {
            ++failed;
            break;
        }
    }
    done = true;
    other.join();
    EXPECT_EQ(failed, 0) << std::strerror(errno);
    EXPECT_EQ(slippedIn, 0) << "of " << tries << " tries";
    EXPECT_GT(tries, 0);
    if (held >= 0)
        ::close(held);
}

TEST_F(PlatformFiles, AnOpenFileCanBeRenamedAndRemoved)
{
    // Our own readers never keep a writer from replacing or removing a table.
    const std::string p = path("a.dbf");
    const int fd = create(p, "rows");
    ASSERT_EQ(replaceFile(p, path("b.dbf")), 0) << std::strerror(errno);
    char buf[4];
    EXPECT_EQ(readAt(fd, buf, 4, 0), 4);
    EXPECT_EQ(fs::remove(fromUtf8(path("b.dbf"))), true);
    ::close(fd);
}

TEST_F(PlatformFiles, AMappedFileHoldsTheFilesBytes)
{
    const std::string bytes(70000, 'x');
    const int fd = create(path("big.dbf"), bytes + "end");
    {
        MappedFile map(fd, bytes.size() + 3);
        ASSERT_TRUE(map.ok());
        ASSERT_EQ(map.size(), bytes.size() + 3);
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(map.data()) + bytes.size(), 3), "end");
    }
    MappedFile empty(fd, 0);
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.size(), 0u);
    ::close(fd);
}

TEST_F(PlatformFiles, FoldersAndFreeSpace)
{
    const std::string sub = path("папка");
    EXPECT_EQ(makeFolder(sub), 0);
    errno = 0;
    EXPECT_EQ(makeFolder(sub), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(folderWritable(sub));
    EXPECT_GT(freeBytes(sub), 0u);
    EXPECT_FALSE(tempFolder().empty());
    EXPECT_NE(tempFolder().back(), '/');
    EXPECT_NE(userSettingsFolder().find("Dorvesta"), std::string::npos);
}

TEST_F(PlatformFiles, AFolderLockIsHeldByOneOpenFolder)
{
    const std::string sub = path("stage");
    ASSERT_EQ(makeFolder(sub), 0);
    const int a = openFile(sub, O_RDONLY | O_DIRECTORY), b = openFile(sub, O_RDONLY | O_DIRECTORY);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(kindOf(a), FileKind::Folder);
    ASSERT_TRUE(tryLockFile(a, LockKind::Exclusive));
    EXPECT_FALSE(tryLockFile(b, LockKind::Exclusive));
    EXPECT_TRUE(unlockFile(a));
    EXPECT_TRUE(tryLockFile(b, LockKind::Exclusive));
    EXPECT_TRUE(unlockFile(b));
    ::close(a);
    ::close(b);
}

TEST_F(PlatformFiles, StatusTellsOneFileFromAnother)
{
    const int a = create(path("a.dbf"), "12345");
    ::close(create(path("b.dbf"), "12345"));
    FileStatus open, there, other;
    ASSERT_TRUE(statusOf(a, open));
    ASSERT_TRUE(statusAt(path("a.dbf"), there));
    ASSERT_TRUE(statusAt(path("b.dbf"), other));
    EXPECT_EQ(open.size, 5);
    EXPECT_EQ(open.device, there.device);
    EXPECT_EQ(open.inode, there.inode);
    EXPECT_NE(open.inode, other.inode);
    EXPECT_GT(open.modified.tv_sec, 1700000000);
    EXPECT_FALSE(statusAt(path("нет.dbf"), there));
    EXPECT_EQ(kindAt(path("a.dbf")), FileKind::Regular);
    EXPECT_EQ(kindAt(path("нет.dbf")), FileKind::None);
    ::close(a);
}

TEST_F(PlatformFiles, RenameWithoutReplaceLeavesAnExistingFile)
{
    ::close(create(path("a"), "a"));
    ::close(create(path("b"), "b"));
    errno = 0;
    EXPECT_EQ(renameNoReplace(path("a"), path("b")), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(contents(path("b")), "b");
    EXPECT_EQ(renameNoReplace(path("a"), path("c")), 0);
    EXPECT_EQ(contents(path("c")), "a");
}

TEST_F(PlatformFiles, UniqueNamesFromAPattern)
{
    std::string file = path(".Dorvesta.ini.XXXXXX"), folder = path("restore-XXXXXX");
    const int fd = createUniqueFile(file);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(file.find("XXXXXX"), std::string::npos);
    EXPECT_EQ(kindOf(fd), FileKind::Regular);
    EXPECT_EQ(setMode(fd, 0644), 0);
    ::close(fd);
    ASSERT_TRUE(createUniqueFolder(folder));
    EXPECT_EQ(kindAt(folder), FileKind::Folder);
    std::string again = path("restore-XXXXXX");
    ASSERT_TRUE(createUniqueFolder(again));
    EXPECT_NE(again, folder);
}

TEST(PlatformProcess, TellsALiveProcessFromAGoneOne)
{
    EXPECT_TRUE(processAlive(processId()));
    EXPECT_FALSE(processAlive(0));
    EXPECT_FALSE(processAlive(0x3FFFFFF0));
    EXPECT_GE(usableCores(), 1u);
}

TEST_F(PlatformFiles, OneHolderOfTheInstanceLock)
{
    const std::string p = path("dorvesta.lock");
    auto first = std::make_unique<InstanceLock>(p);
    InstanceLock second(p);
    EXPECT_FALSE(second.heldElsewhere());
    ASSERT_TRUE(first->claim());
    EXPECT_TRUE(first->claimed());
    EXPECT_TRUE(second.heldElsewhere());
    EXPECT_TRUE(second.heldElsewhere());   // asking does not take it
    EXPECT_FALSE(second.claim());
    first.reset();
    EXPECT_FALSE(second.heldElsewhere());
    EXPECT_TRUE(second.claim());
}

} // namespace

// A path given on the command line may separate its folders by '\' on Windows; the folder and
// the name of a file come apart the same way whichever separator it uses there.
TEST(PlatformPaths, FolderAndNameOfAPath)
{
    const bool backslash = dv::platform::isSeparator('\\');
    struct Case
    {
        const char *path, *folder, *name;
    } cases[] = {
        {"a/b/c.pdf", "a/b", "c.pdf"},
        {"/c.pdf", "/", "c.pdf"},
        {"c.pdf", ".", "c.pdf"},
        {"C:/c.pdf", "C:/", "c.pdf"},
        {"a/b/", "a/b", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(dv::platform::folderOfPath(c.path), c.folder);
        EXPECT_EQ(dv::platform::nameOfPath(c.path), c.name);
    }
    EXPECT_EQ(dv::platform::folderOfPath("Z:\\Папка\\реестр.pdf"), backslash ? "Z:\\Папка" : ".");
    EXPECT_EQ(dv::platform::nameOfPath("Z:\\Папка\\реестр.pdf"), backslash ? "реестр.pdf" : "Z:\\Папка\\реестр.pdf");
    EXPECT_EQ(dv::platform::folderOfPath("C:\\c.pdf"), backslash ? "C:\\" : ".");
    EXPECT_EQ(dv::platform::folderOfPath("a/b\\c"), backslash ? "a/b" : "a");
}
