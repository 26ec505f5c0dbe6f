// Failures of the file system reach the user in Russian, with the file they concern.
#include "data/DbError.h"
#include "data/IniFile.h"
#include "data/SystemError.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dv {
namespace {

bool hasLatinLetter(const std::string &s)
{
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

TEST(SystemErrorText, EveryCodeReadsInRussian)
{
    for (int code : {EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ENOSPC, EDQUOT, EIO, EROFS, EFBIG, EEXIST, EBUSY,
                     EMFILE, ENOMEM, EWOULDBLOCK, EINVAL, EXDEV, 0, 12345}) {
        const std::string text = systemErrorText(code);
        EXPECT_FALSE(text.empty()) << code;
        EXPECT_FALSE(hasLatinLetter(text)) << code << ": " << text;
    }
}

// An error that comes in the system's own words (as a file's errorString() gives it) reads in
// Russian too, in the words of the locale or in English; a text that is no system error's stays.
TEST(SystemErrorText, SystemWordsOfAnErrorReadInRussian)
{
    for (int code : {ENOSPC, EACCES, ENOENT, EFBIG, EIO, EROFS})
        EXPECT_EQ(systemErrorTextFor(std::strerror(code)), systemErrorText(code)) << code;
    EXPECT_EQ(systemErrorTextFor("No space left on device"), systemErrorText(ENOSPC));
    EXPECT_EQ(systemErrorTextFor("Unknown error"), "Unknown error");
}

std::string settingsWriteError(const std::string &path)
{
    try {
        IniFile(path).writeString("System", "ShutDown", "Error");
    } catch (const DbError &e) {
        return e.what();
    }
    return {};
}

TEST(SystemErrorText, SettingsWriteFailureNamesTheFileInRussian)
{
    test::TempDir dir;
    {
        std::ofstream(dir.file("plain")) << "x";
    }
    std::filesystem::create_directory(dir.file("Dorvesta.ini"));
    for (const std::string &path : {dir.file("gone/Dorvesta.ini"), dir.file("plain/Dorvesta.ini"),
                                    dir.file("Dorvesta.ini")}) {
        const std::string what = settingsWriteError(path);
        ASSERT_FALSE(what.empty()) << path;
        EXPECT_NE(what.find(path), std::string::npos) << what;
        const std::string reason = what.substr(what.rfind(": ") + 2);
        EXPECT_FALSE(hasLatinLetter(reason)) << what;
    }
}

TEST(SystemErrorText, ReadOnlySettingsFileIsNotReplacedThroughItsFolder)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    test::TempDir dir;
    const std::string path = dir.file("Dorvesta.ini");
    {
        std::ofstream(path) << "[System]\nShutDown=Normal\n";
    }
    ::chmod(path.c_str(), 0444);
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The folder is the user's own, the file is not and is read-only.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(3);
        const std::string what = settingsWriteError(path);
        ::_exit(what.find("нет доступа") != std::string::npos && what.find(path) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(IniFile(path).readString("System", "ShutDown", ""), "Normal");
}

} // namespace
} // namespace dv
