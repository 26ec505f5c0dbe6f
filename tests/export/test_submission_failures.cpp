// The submission file when it cannot be written: nothing half-written is left, an earlier file of
// the name stays as it was, the error names the file and "NFile" is not advanced.
#include "SubmissionFixture.h"
#include "TempDir.h"

#include "data/CommandHost.h"
#include "export/ExportError.h"
#include "export/SafeFile.h"
#include "SmallMedium.h"

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

const std::string kEarlier = "an earlier file of this name\r\n";

/// Makes one kind of system call fail with a given code at its n-th use; writes may also be
/// cut short or interrupted to exercise the retry loop.
class FaultyOps : public FileOps
{
public:
    enum Call { Open, Write, Fsync, Close, Rename, None };
    Call failing = None;
    int failAt = 1;
    int code = EIO;
    bool shortWrites = false;
    int calls[None] = {};

    int open(const char *path, int flags, mode_t mode) override
    {
        return fails(Open) ? -1 : FileOps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void *data, size_t size) override
    {
        if (fails(Write))
            return -1;
        if (shortWrites && calls[Write] % 3 == 1) {
            errno = EINTR;
            return -1;
        }
        return FileOps::write(fd, data, shortWrites && size > 1 ? size / 2 : size);
    }
    int fsync(int fd) override { return fails(Fsync) ? -1 : FileOps::fsync(fd); }
    int close(int fd) override
    {
        if (fails(Close)) {
            FileOps::close(fd);
            return -1;
        }
        return FileOps::close(fd);
    }
    int rename(const char *from, const char *to) override
    {
        return fails(Rename) ? -1 : FileOps::rename(from, to);
    }

private:
    bool fails(Call c)
    {
        if (++calls[c] == failAt && c == failing) {
            errno = code;
            return true;
        }
        return false;
    }
};

/// A small tmpfs of our own (the tests run as root); ok() is false where mounting is not allowed.
class Tmpfs
{
public:
    explicit Tmpfs(const std::string &options)
    {
        m_ok = ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Tmpfs()
    {
        if (m_ok)
            ::umount2(m_dir.path().c_str(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }
    const std::string &path() const { return m_dir.path(); }
    bool remountReadOnly(const std::string &options)
    {
        return ::mount("tmpfs", m_dir.path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0;
    }

private:
    TempDir m_dir;
    bool m_ok = false;
};

/// A fixture with many marked certificates, so that the file is larger than the write buffer
/// and than a small disk.
void addMany(SubmissionFixture &fx, int n)
{
    for (int i = 0; i < n; ++i) {
        Fields f = SubmissionFixture::exampleCertificate();
        f["NSPRAV"] = std::to_string(100 + i);
        const long long id = fx.addCertificate(f);
        for (int k = 0; k < 8; ++k)
            fx.addIncome(id, "10" + std::to_string(k), "1234.56", "01", "10");
    }
}

class SubmissionFailure : public ::testing::Test
{
protected:
    SubmissionFixture fx;
    IniFile ini{fx.ini};
    NullHost host;

    /// Runs the export into folder and returns the error text ("" when it succeeded).
    std::string exportInto(const std::string &folder, int documents = 1, FileOps &ops = FileOps::system())
    {
        try {
            exportSubmissionFile(fx.db(), ini, folder, documents, host, fixedClock(), ops);
        } catch (const ExportError &e) {
            return e.what();
        }
        return std::string();
    }
    int nfile() const { return ini.readInteger("Settings", "NFile", 0); }
};

} // namespace

TEST_F(SubmissionFailure, SystemCallsThatFail)
{
    struct Case
    {
        const char *name;
        FaultyOps::Call call;
        int failAt;
        int code;
        const char *message;   ///< the beginning of the error text, before the file's path
    };
    const Case cases[] = {
        {"read-only folder", FaultyOps::Open, 1, EROFS, "Ошибка записи файла "},
        {"no access", FaultyOps::Open, 1, EACCES, "Ошибка записи файла "},
        {"disk full at the first write", FaultyOps::Write, 1, ENOSPC, "Ошибка ввода-вывода 28 при записи файла "},
        {"diskette removed at the second write", FaultyOps::Write, 2, EIO, "Ошибка ввода-вывода 5 при записи файла "},
        {"sync fails", FaultyOps::Fsync, 1, EIO, "Ошибка ввода-вывода 5 при записи файла "},
        {"close fails", FaultyOps::Close, 1, EIO, "Ошибка ввода-вывода 5 при записи файла "},
        {"rename fails", FaultyOps::Rename, 1, EIO, "Ошибка ввода-вывода 5 при записи файла "},
    };
    addMany(fx, 600);   // a file of several write buffers
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        writeBytes(out.file("S5678903.txt"), kEarlier);
        FaultyOps ops;
        ops.failing = c.call;
        ops.failAt = c.failAt;
        ops.code = c.code;
        const std::string error = exportInto(out.path(), 601, ops);
        EXPECT_EQ(error.rfind(std::string(c.message) + out.file("S5678903.txt"), 0), 0u) << error;
        EXPECT_TRUE(readBytes(out.file("S5678903.txt")) == kEarlier) << "the earlier file changed";
        EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
        EXPECT_EQ(nfile(), 3);
    }
}

TEST_F(SubmissionFailure, ShortAndInterruptedWritesStillGiveTheWholeFile)
{
    TempDir out;
    FaultyOps ops;
    ops.shortWrites = true;
    EXPECT_EQ(exportInto(out.path(), 1, ops), "");
    EXPECT_EQ(readBytes(out.file("S5678903.txt")), fileBytes(SubmissionFixture::exampleLines()));
    EXPECT_GT(ops.calls[FaultyOps::Write], 3);
}

TEST_F(SubmissionFailure, FolderGone)
{
    TempDir out;
    const std::string gone = out.file("diskette");
    const std::string error = exportInto(gone);
    EXPECT_EQ(error.rfind("Ошибка записи файла " + gone + "/S5678903.txt", 0), 0u) << error;
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(nfile(), 3);
}

TEST_F(SubmissionFailure, FolderThatIsAFile)
{
    TempDir out;
    writeBytes(out.file("plain"), "x");
    EXPECT_NE(exportInto(out.file("plain")), "");
    EXPECT_EQ(readBytes(out.file("plain")), "x");
}

TEST_F(SubmissionFailure, FolderInThePlaceOfTheFile)
{
    TempDir out;
    std::filesystem::create_directory(out.file("S5678903.txt"));
    const std::string error = exportInto(out.path());
    EXPECT_EQ(error.rfind("Ошибка ввода-вывода", 0), 0u) << error;
    EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S5678903.txt"});
    EXPECT_TRUE(std::filesystem::is_directory(out.file("S5678903.txt")));
    EXPECT_EQ(nfile(), 3);
}

TEST_F(SubmissionFailure, InnThatWouldLeadOutOfTheFolder)
{
    for (const char *inn : {"1234/67890", "../../..", "12345..//x"}) {
        SCOPED_TRACE(inn);
        ini.writeString("Settings", "INN", inn);
        TempDir parent;
        const std::string out = parent.file("out");
        std::filesystem::create_directory(out);
        const std::string error = exportInto(out);
        EXPECT_NE(error.find("ИНН"), std::string::npos) << error;
        EXPECT_EQ(listDir(parent.path()), std::vector<std::string>{"out"});
        EXPECT_TRUE(listDir(out).empty());
        EXPECT_EQ(nfile(), 3);
    }
}

TEST_F(SubmissionFailure, NearlyFullMediumAsksWhetherTheOldFileMayGoFirst)
{
    addMany(fx, 60);
    const std::string old(20000, 'o');
    struct Case
    {
        const char *name;
        bool hasOld;
        int answer;   ///< -1: nobody is asked
    };
    for (const Case &c : {Case{"no one to ask", true, -1}, Case{"the user declines", true, 0},
                          Case{"the user agrees", true, 1}, Case{"no older file", false, -1}}) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const std::string path = out.file("S5678903.txt");
        if (c.hasOld)
            writeBytes(path, old);
        // Room for the new file once the old one is gone, not for both.
        SmallMedium medium(20000);
        std::vector<NoRoom> asked;
        const ReplaceOldFirst replace = [&](const NoRoom &room) {
            asked.push_back(room);
            return c.answer == 1;
        };
        std::string error;
        try {
            exportSubmissionFile(fx.db(), ini, out.path(), 61, host, fixedClock(), medium,
                                 c.answer < 0 ? ReplaceOldFirst() : replace);
        } catch (const ExportError &e) {
            error = e.what();
        }
        if (c.answer == 1) {
            EXPECT_EQ(error, "");
            ASSERT_EQ(asked.size(), 1u);
            const std::string bytes = readBytes(path);
            EXPECT_EQ(asked[0].needed, bytes.size());
            EXPECT_EQ(asked[0].oldSize, old.size());
            EXPECT_EQ(asked[0].available, 20000u);
            EXPECT_EQ(bytes.substr(bytes.size() - 5), "===\r\n");
            EXPECT_EQ(nfile(), 4);
            ini.writeInteger("Settings", "NFile", 3);
        } else {
            EXPECT_EQ(error.rfind("Ошибка ввода-вывода 28 при записи файла " + path, 0), 0u) << error;
            if (c.hasOld) {
                EXPECT_NE(error.find("Для файла нужно "), std::string::npos) << error;
                EXPECT_NE(error.find("свободно 20000 байт; старый файл с тем же именем занимает 20000 байт"),
                          std::string::npos) << error;
                EXPECT_EQ(readBytes(path), old);
            }
            EXPECT_EQ(asked.size(), c.answer < 0 ? 0u : 1u);
            EXPECT_EQ(nfile(), 3);
        }
        EXPECT_EQ(listDir(out.path()).size(), c.hasOld || c.answer == 1 ? 1u : 0u);
    }
}

TEST_F(SubmissionFailure, AValueWithALineBreakIsRefused)
{
    // A table written by another program can hold a line break in a text field: the file would
    // get a line without a key. Nothing is written, the number stays.
    Table &base = fx.db().TableBase;
    for (base.first(); !base.eof(); base.next()) {
        base.edit();
        base.fieldByName("LNAME").setAsString("IVANOV\r\nКолДок:7");
        base.post();
    }
    TempDir out;
    const std::string error = exportInto(out.path());
    EXPECT_NE(error.find("перевод строки"), std::string::npos) << error;
    EXPECT_TRUE(listDir(out.path()).empty());
    EXPECT_EQ(nfile(), 3);
}

TEST_F(SubmissionFailure, ReadOnlyDisk)
{
    Tmpfs disk("size=256k");
    if (!disk.ok())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    writeBytes(disk.path() + "/S5678903.txt", kEarlier);
    ASSERT_TRUE(disk.remountReadOnly("size=256k"));
    const std::string error = exportInto(disk.path());
    EXPECT_EQ(error.rfind("Ошибка записи файла " + disk.path() + "/S5678903.txt", 0), 0u) << error;
    EXPECT_TRUE(readBytes(disk.path() + "/S5678903.txt") == kEarlier) << "the earlier file changed";
    EXPECT_EQ(nfile(), 3);
}

TEST_F(SubmissionFailure, FullDisk)
{
    Tmpfs disk("size=64k");
    if (!disk.ok())
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    writeBytes(disk.path() + "/S5678903.txt", kEarlier);
    addMany(fx, 200);   // about 150 KB
    const std::string error = exportInto(disk.path(), 201);
    EXPECT_EQ(error.rfind("Ошибка ввода-вывода 28 при записи файла " + disk.path() + "/S5678903.txt", 0), 0u)
        << error;
    EXPECT_TRUE(readBytes(disk.path() + "/S5678903.txt") == kEarlier) << "the earlier file changed";
    EXPECT_EQ(listDir(disk.path()), std::vector<std::string>{"S5678903.txt"});
    EXPECT_EQ(nfile(), 3);

    // With room again the same command succeeds and only then advances the number.
    std::filesystem::remove(disk.path() + "/S5678903.txt");
    fx.db().TableBase.first();
    for (int i = 0; i < 200; ++i) {
        fx.db().TableBase.last();
        fx.db().TableBase.deleteRecord();
    }
    EXPECT_EQ(exportInto(disk.path()), "");
    EXPECT_EQ(readBytes(disk.path() + "/S5678903.txt"), fileBytes(SubmissionFixture::exampleLines()));
    EXPECT_EQ(nfile(), 4);
}

TEST(SafeFileTest, AbandonedWithoutCommitLeavesNothing)
{
    TempDir out;
    writeBytes(out.file("S01.txt"), kEarlier);
    {
        SafeFile f(out.file("S01.txt"));
        f.create();
        f.write(std::string("partial"));
        EXPECT_EQ(listDir(out.path()).size(), 2u);
    }
    EXPECT_EQ(listDir(out.path()), std::vector<std::string>{"S01.txt"});
    EXPECT_TRUE(readBytes(out.file("S01.txt")) == kEarlier) << "the earlier file changed";
}

TEST(SubmissionNumber, FileWrittenButNumberNotSaved)
{
    // A settings file that cannot be rewritten (its folder is gone): every reader gets the
    // defaults, the file is complete, and the error says that the number was not advanced.
    SubmissionFixture fx;
    TempDir out;
    IniFile ini(out.file("gone/Dorvesta.ini"));
    NullHost host;
    std::string error;
    try {
        exportSubmissionFile(fx.db(), ini, out.path(), 1, host, fixedClock());
    } catch (const ExportError &e) {
        error = e.what();
    }
    EXPECT_EQ(error.rfind("Файл " + out.file("S01.txt") + " сформирован, но номер следующего файла не сохранён", 0), 0u)
        << error;
    EXPECT_EQ(fileLines(readBytes(out.file("S01.txt"))).back(), "===");
}
