// The main of every test program. DORVESTA_TEST_LOCALE (set per test by CMake: C.UTF-8 or
// ru_RU.UTF-8, default C.UTF-8) becomes the regional settings of the process and of every program
// it starts: LANG, LC_ALL and LOCPATH (the build tree's generated locales). The C library's locale
// is then set from them, as QApplication does at the start of the program, so the tests see what
// users see. A locale that cannot be set ends the run with an error instead of passing under the
// C locale unnoticed. Every test runs on the offscreen platform (unless DORVESTA_TEST_PLATFORM
// names another: a test run again under a window manager), with a runtime folder and a
// configuration folder of its own (XDG_RUNTIME_DIR, XDG_CONFIG_HOME), removed at the end: a test
// runs under both locales at the same time, and the two copies must not meet in the user's folders
// (the single-instance lock, the form-placement store).
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char **argv)
{
    const char *env = std::getenv("DORVESTA_TEST_LOCALE");
    const std::string locale = env && *env ? env : "C.UTF-8";
    using dv::platform::setEnvironment;
    setEnvironment("LOCPATH", DORVESTA_LOCALE_DIR);
    setEnvironment("LANG", locale);
    setEnvironment("LC_ALL", locale);
    setEnvironment("LANGUAGE", locale.substr(0, 2) == "ru" ? "ru" : "");
    // A test run again on a real display (see RealDisplay.h) is told its platform.
    const char *platform = std::getenv("DORVESTA_TEST_PLATFORM");
    setEnvironment("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen");
    static std::string folders;
    std::string pattern = dv::platform::tempFolder() + "/dorvesta-test-home-XXXXXX";
    if (dv::platform::createUniqueFolder(pattern)) {
        folders = pattern;
        const std::string runtime = folders + "/runtime", config = folders + "/config";
        dv::platform::makeFolder(runtime, 0700);
        dv::platform::makeFolder(config, 0700);
        setEnvironment("XDG_RUNTIME_DIR", runtime);
        setEnvironment("XDG_CONFIG_HOME", config);
        setEnvironment("APPDATA", config);   // the same on Windows
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folders, ignored);
        });
    }
    const char *active = std::setlocale(LC_ALL, "");
    const bool comma = locale.substr(0, 2) == "ru";
    if (active == nullptr || std::strcmp(std::localeconv()->decimal_point, comma ? "," : ".") != 0) {
        std::fprintf(stderr, "the locale %s is not available under %s: generate it with\n"
                             "  localedef -i %s -f UTF-8 %s/%s\n",
                     locale.c_str(), DORVESTA_LOCALE_DIR, locale.substr(0, locale.find('.')).c_str(),
                     DORVESTA_LOCALE_DIR, locale.c_str());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
