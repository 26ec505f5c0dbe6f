// Failures of the file system reach the user in Russian, with the file they concern.
#include "DbError.h"
#include "IniFile.h"
#include "SystemError.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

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

} // namespace
} // namespace dv
