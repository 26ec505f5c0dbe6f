// The settings file as several programs and odd folders meet it: which bytes read as UTF-8 and
// which as 1251, a write in a folder that refuses new files, and counters advanced by several
// processes at once.
#include "data/DbError.h"
#include "data/IniFile.h"
#include "data/IniText.h"
#include "data/TempFiles.h"
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using dv::IniFile;
using dv::test::TempDir;
using dv::test::listDir;
using dv::test::readBytes;
using dv::test::ru;
using dv::test::writeBytes;

namespace {

struct EncodingCase
{
    const char *name;
    std::string bytes;      ///< the value's bytes in the file
    std::string expected;   ///< the value read, code page 1251
};

} // namespace

TEST(IniSharing, WhichFilesReadAsUtf8)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<EncodingCase> cases = {
        {"1251 bytes that happen to be UTF-8 (Рё) stay 1251", "\xD0\xB8", "\xD0\xB8"},
        {"the fuzzer's P + Р° stays 1251", "P\xD0\xB0", "P\xD0\xB0"},
        {"capitals in 1251", ru("ИВАНОВ И.И."), ru("ИВАНОВ И.И.")},
        {"lower-case 1251", ru("Ромашка"), ru("Ромашка")},
        {"a run of UTF-8 Cyrillic cannot be meant as 1251", "ООО «Ромашка» №1", ru("ООО «Ромашка» №1")},
        {"a two-letter UTF-8 name", "Ян", ru("Ян")},
        {"one UTF-8 letter alone is read as 1251", "Я", "\xD0\xAF"},
        {"UTF-8 with a character 1251 lacks stays bytes", "Ωμέγα", "Ωμέγα"},
    };
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeBytes(dir.file("Dorvesta.ini"), "[Settings]\r\nFIO=" + c.bytes + "\r\n");
        EXPECT_EQ(IniFile(dir.file("Dorvesta.ini")).readString("Settings", "FIO", ""), c.expected);
    }
    // With the byte-order mark a lone letter is UTF-8 too; the mark is never part of the text.
    TempDir dir;
    writeBytes(dir.file("a.ini"), bom + "[Settings]\r\nFIO=Я\r\n");
    EXPECT_EQ(IniFile(dir.file("a.ini")).readString("Settings", "FIO", ""), ru("Я"));
    writeBytes(dir.file("b.ini"), bom + "[Settings]\r\nFIO=" + ru("ИВАНОВ") + "\r\n");
    EXPECT_EQ(IniFile(dir.file("b.ini")).readString("Settings", "FIO", ""), ru("ИВАНОВ"));
}

TEST(IniSharing, EveryValueReadsBackAsWritten)
{
    // Values whose 1251 bytes would look like UTF-8, or like the mark, and the byte 1251 leaves
    // without a character: each written, each read back unchanged, the other keys too.
    const std::vector<std::string> values = {
        "\xD0\xB8", "\xD0\xB8\xD0\xB8", "\xD0\xB0\xD1\x80 x", "\xEF\xBB\xBF", "\x98", "\xD0\x98\xD0\x98", ru("ИВАНОВ"),
    };
    for (const std::string &v : values) {
        SCOPED_TRACE(ru("значение ") + v);
        TempDir dir;
        IniFile ini(dir.file("Dorvesta.ini"));
        ini.writeString("Settings", "Company", ru("ООО «Ромашка»"));
        ini.writeString("Settings", "FIO", v);
        ini.writeString("System", "ShutDown", "Normal");
        EXPECT_EQ(ini.readString("Settings", "FIO", "<none>"), v);
        EXPECT_EQ(ini.readString("Settings", "Company", ""), ru("ООО «Ромашка»"));
        EXPECT_EQ(ini.readString("System", "ShutDown", ""), "Normal");
    }
    // A plain 1251 file stays 1251 on disk, without a mark.
    TempDir dir;
    IniFile ini(dir.file("Dorvesta.ini"));
    ini.writeString("Settings", "FIO", ru("Иванов"));
    EXPECT_EQ(readBytes(dir.file("Dorvesta.ini")), "[Settings]\r\nFIO=" + ru("Иванов") + "\r\n");
}

namespace {

/// Runs body in a child process as a user who may write the settings file but not its folder
/// (root drops to nobody, others make the folder read-only); the child's exit code.
int asUserWithoutFolderRights(const TempDir &dir, const std::string &file, void (*body)(const std::string &))
{
    const bool root = ::geteuid() == 0;
    if (root) {
        ::chmod(dir.path().c_str(), 0755);
        ::chown(file.c_str(), 65534, 65534);
    } else {
        ::chmod(dir.path().c_str(), 0555);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        try {
            body(file);
        } catch (const dv::DbError &) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(dir.path().c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(IniSharing, AFolderThatRefusesNewFilesIsWrittenInPlace)
{
    TempDir dir;
    const std::string file = dir.file("Dorvesta.ini");
    writeBytes(file, "; kept\r\n[Settings]\r\nNFile=7\r\nCompany=" + ru("ООО «Ромашка» и партнёры") + "\r\n");
    const int code = asUserWithoutFolderRights(dir, file, [](const std::string &path) {
        IniFile ini(path);
        ini.writeInteger("Settings", "NFile", 8);
        ini.writeString("Settings", "Company", "X");   // shorter: the old tail is cut off
    });
    ASSERT_NE(code, 3) << "cannot drop to user nobody";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBytes(file), "; kept\r\n[Settings]\r\nNFile=8\r\nCompany=X\r\n");
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"Dorvesta.ini"});

    // A file made read-only is still refused, named in the message.
    ::chmod(file.c_str(), 0444);
    if (::geteuid() != 0) {
        EXPECT_THROW(IniFile(file).writeInteger("Settings", "NFile", 9), dv::DbError);
        EXPECT_EQ(IniFile(file).readInteger("Settings", "NFile", 0), 8);
    }
}

TEST(IniSharing, CountersAdvancedByManyProcessesGiveEachNumberOnce)
{
    TempDir dir;
    const std::string file = dir.file("Dorvesta.ini");
    IniFile(file).writeInteger("Settings", "NFile", 1);
    const std::string taken = dir.file("taken");
    constexpr int kProcesses = 4;
    constexpr int kEach = 40;
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            for (int i = 0; i < kEach && code == 0; ++i) {
                try {
                    IniFile ini(file);
                    const IniFile::CounterLock lock(ini);
                    const int n = ini.readInteger("Settings", "NFile", 0);
                    const std::string line = std::to_string(n) + "\n";
                    const int fd = ::open(taken.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
                    code = fd >= 0 && ::write(fd, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 2;
                    ::close(fd);
                    ini.writeInteger("Settings", "NFile", n + 1);
                } catch (...) {
                    code = 1;
                }
            }
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::multiset<int> numbers;
    std::istringstream in(readBytes(taken));
    for (int n; in >> n;)
        numbers.insert(n);
    EXPECT_EQ(numbers.size(), size_t(kProcesses * kEach));
    EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a number was taken twice";
    EXPECT_EQ(IniFile(file).readInteger("Settings", "NFile", 0), 1 + kProcesses * kEach);
    EXPECT_EQ(listDir(dir.path()), (std::vector<std::string>{"Dorvesta.ini", "taken"}));
}
