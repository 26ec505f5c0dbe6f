// The packages as scripts/package.sh builds them from this build tree. The Debian package: its
// name, its dependencies, the files it installs, the desktop entry and the AppStream file as the
// validators see them, lintian's verdict (where lintian is installed), and the programs it holds
// running from where the package unpacks. The RPM (where rpm is installed): its files, the
// libraries it requires, and both programs running from an installation into a root of its own.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Shell
{
    int code = -1;
    std::string out;   ///< stdout and stderr together
};

/// Runs a command line through bash and waits for it.
Shell sh(const std::string &command)
{
    Shell r;
    FILE *p = ::popen(("exec 2>&1; " + command).c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool have(const char *tool)
{
    return sh(std::string("command -v ") + tool + " >/dev/null").code == 0;
}

std::string shellArg(const std::string &s)
{
    return "'" + s + "'";
}

class Package : public ::testing::Test
{
protected:
    dv::test::TempDir tmp;
    std::string deb;
    std::string root;   ///< the package unpacked

    void SetUp() override
    {
        for (const char *tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
            if (!have(tool))
                GTEST_SKIP() << tool << " is missing";
        const std::string build = fs::canonical(std::string(DORVESTA_BIN_DIR) + "/..").string();
        const Shell made = sh("bash " + shellArg(std::string(DORVESTA_SOURCE_DIR) + "/scripts/package.sh") + " "
                              + shellArg(tmp.file("out")) + " " + shellArg(build));
        ASSERT_EQ(made.code, 0) << made.out;
        const std::string arch = sh("dpkg --print-architecture").out;
        deb = tmp.file("out/dorvesta_2.0-1_" + arch.substr(0, arch.find('\n')) + ".deb");
        ASSERT_TRUE(fs::is_regular_file(deb)) << made.out;
        root = tmp.file("root");
        const Shell unpacked = sh("dpkg -x " + shellArg(deb) + " " + shellArg(root));
        ASSERT_EQ(unpacked.code, 0) << unpacked.out;
    }

    /// The RPM beside the .deb: what it holds and requires, and its programs once installed.
    void rpmPackage()
    {
        if (!have("rpmbuild") || !have("rpm")) {
            std::printf("rpm is not installed: the RPM is not made or tried\n");
            return;
        }
        const Shell arch = sh("rpm --eval %_arch");
        const std::string rpm = tmp.file("out/dorvesta-2.0-1." + arch.out.substr(0, arch.out.find('\n')) + ".rpm");
        ASSERT_TRUE(fs::is_regular_file(rpm)) << rpm;
        const Shell files = sh("rpm -qpl " + shellArg(rpm));
        for (const char *f : {"/usr/bin/dorvesta\n", "/usr/bin/dorvesta-tool\n", "/usr/share/applications/dorvesta.desktop\n",
                              "/usr/share/man/man1/dorvesta.1.gz\n", "/usr/share/man/ru/man1/dorvesta.1.gz\n",
                              "/usr/share/dorvesta/reference/sdoc.csv\n", "/usr/libexec/dorvesta/dorvesta-tool-helper\n"})
            EXPECT_NE(files.out.find(f), std::string::npos) << f << files.out;
        for (const char *system : {"/usr/share/man\n", "/usr/share/icons\n", "/usr/share/applications\n"})
            EXPECT_EQ(files.out.find(system), std::string::npos) << "the package owns " << system;
        const Shell needs = sh("rpm -qpR " + shellArg(rpm));
        for (const char *lib : {"libQt6Widgets.so.6", "libQt6PrintSupport.so.6", "libjpeg.so.62", "libzip.so"})
            EXPECT_NE(needs.out.find(lib), std::string::npos) << lib << " in " << needs.out;
        const std::string rpmRoot = tmp.file("rpmroot");
        fs::create_directory(rpmRoot);
        const Shell installed = sh("rpm --root " + shellArg(rpmRoot) + " --initdb && rpm --root " + shellArg(rpmRoot)
                                   + " -i --nodeps --noscripts " + shellArg(rpm));
        ASSERT_EQ(installed.code, 0) << installed.out;
        const Shell tool = sh(shellArg(rpmRoot + "/usr/bin/dorvesta-tool") + " --version");
        EXPECT_EQ(tool.out, "dorvesta-tool 2.0\n");
        const Shell program = sh("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "
                                 + shellArg(rpmRoot + "/usr/bin/dorvesta") + " --version");
        EXPECT_EQ(program.out, "dorvesta 2.0\n");
    }
};

// One test, since each one builds the package anew: first what it holds, then its programs run.
TEST_F(Package, HoldsWhatTheDesktopNeedsAndItsProgramsRunFromWhereItUnpacks)
{
    std::vector<std::string> bin;
    for (const auto &e : fs::directory_iterator(root + "/usr/bin"))
        bin.push_back(e.path().filename().string());
    std::sort(bin.begin(), bin.end());
    EXPECT_EQ(bin, (std::vector<std::string>{"dorvesta", "dorvesta-tool"}));
    std::vector<std::string> expected = {
        "usr/share/applications/dorvesta.desktop",
        "usr/share/metainfo/ru.dorvesta.Dorvesta.metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/dorvesta.svg",
        "usr/share/man/man1/dorvesta.1.gz",
        "usr/share/man/man1/dorvesta-tool.1.gz",
        "usr/share/man/ru/man1/dorvesta.1.gz",
        "usr/share/man/ru/man1/dorvesta-tool.1.gz",
        "usr/share/doc/dorvesta/changelog.Debian.gz",
        "usr/share/dorvesta/help/contents.html",
        "usr/share/dorvesta/reference/sdoc.csv",
        "usr/share/dorvesta/splash.jpg",
        "usr/share/doc/dorvesta/copyright",
        "usr/libexec/dorvesta/dorvesta-tool-helper",
    };
    for (const char *size : {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"})
        expected.push_back(std::string("usr/share/icons/hicolor/") + size + "/apps/dorvesta.png");
    for (const std::string &f : expected)
        EXPECT_TRUE(fs::is_regular_file(root + "/" + f)) << f;
    for (const auto &e : fs::directory_iterator(root))
        EXPECT_EQ(e.path().filename(), "usr") << "only /usr is installed into";

    const Shell depends = sh("dpkg-deb -f " + shellArg(deb) + " Depends");
    for (const char *p : {"libqt6widgets6", "libqt6printsupport6", "libjpeg62-turbo", "fonts-liberation2",
                          "qt6-translations-l10n", "qt6-qpa-plugins"})
        EXPECT_NE(depends.out.find(p), std::string::npos) << p << " in " << depends.out;

    const Shell desktop = sh("desktop-file-validate " + shellArg(root + "/usr/share/applications/dorvesta.desktop"));
    EXPECT_EQ(desktop.code, 0) << desktop.out;
    EXPECT_EQ(desktop.out, "");
    const Shell metainfo =
        sh("appstreamcli validate --no-net " + shellArg(root + "/usr/share/metainfo/ru.dorvesta.Dorvesta.metainfo.xml"));
    EXPECT_EQ(metainfo.code, 0) << metainfo.out;

    // The desktop entry opens a folder given to it, and is found by the words a bookkeeper types.
    const std::string entry = dv::test::readBytes(root + "/usr/share/applications/dorvesta.desktop");
    for (const char *line : {"Exec=dorvesta %f\n", "MimeType=inode/directory;\n", "Keywords[ru]=НДФЛ;справка;реестр;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    // The manual pages: the tool's in both languages lists every command; the English ones are English.
    for (const char *page : {"man/ru/man1/dorvesta-tool.1.gz", "man/man1/dorvesta-tool.1.gz"}) {
        SCOPED_TRACE(page);
        const Shell manual = sh("zcat " + shellArg(root + "/usr/share/" + page));
        for (const char *command : {"init", "dump", "check", "export", "import", "print", "backup", "restore", "new\\-year", "help"})
            EXPECT_NE(manual.out.find(std::string(".B ") + command + " "), std::string::npos) << command;
    }
    for (const auto &[page, heading] : {std::pair{"man/man1/dorvesta.1.gz", ".SH NAME"}, {"man/ru/man1/dorvesta.1.gz", ".SH ИМЯ"},
                                         {"man/man1/dorvesta-tool.1.gz", ".SH NAME"}}) {
        const Shell manual = sh("zcat " + shellArg(root + "/usr/share/" + page));
        EXPECT_NE(manual.out.find(heading), std::string::npos) << page;
    }

    if (have("lintian")) {
        const Shell lint = sh("lintian " + shellArg(deb));
        EXPECT_EQ(lint.out.find("E: "), std::string::npos) << lint.out;
    }

    const Shell version = sh(shellArg(root + "/usr/bin/dorvesta-tool") + " --version");
    EXPECT_EQ(version.code, 0) << version.out;
    EXPECT_EQ(version.out, "dorvesta-tool 2.0\n");
    const Shell program = sh("env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + shellArg(root + "/usr/bin/dorvesta")
                             + " --version");
    EXPECT_EQ(program.code, 0) << program.out;
    EXPECT_EQ(program.out, "dorvesta 2.0\n");

    rpmPackage();

    // A user who may not write to the program's folder: the reference books come from
    // share/dorvesta/, the settings file goes to the user's configuration folder.
    std::string asUser;
    if (::geteuid() == 0) {
        if (!have("setpriv"))
            GTEST_SKIP() << "setpriv is missing";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    } else {
        ::chmod((root + "/usr/bin").c_str(), 0555);
    }
    ::chmod(tmp.path().c_str(), 0755);
    const std::string home = tmp.file("home");
    fs::create_directory(home);
    ::chmod(home.c_str(), 0777);
    const Shell init = sh("cd " + shellArg(home) + " && " + asUser + "env HOME=" + shellArg(home) + " XDG_CONFIG_HOME="
                          + shellArg(home + "/.config") + " " + shellArg(root + "/usr/bin/dorvesta-tool")
                          + " init data --demo 3");
    EXPECT_EQ(init.code, 0) << init.out;
    EXPECT_TRUE(fs::is_regular_file(home + "/data/sdoc.dbf"));
    EXPECT_TRUE(fs::is_regular_file(home + "/.config/Dorvesta/Dorvesta.ini")) << init.out;
    EXPECT_FALSE(fs::exists(root + "/usr/bin/Dorvesta.ini"));
    // The tool prints through its helper, found from where the tool was unpacked.
    const Shell print = sh("cd " + shellArg(home) + " && " + asUser + "env HOME=" + shellArg(home) + " XDG_CONFIG_HOME="
                           + shellArg(home + "/.config") + " QT_QPA_PLATFORM=offscreen "
                           + shellArg(root + "/usr/bin/dorvesta-tool") + " print register --pdf out.pdf --dir data");
    EXPECT_EQ(print.code, 0) << print.out;
    EXPECT_TRUE(fs::is_regular_file(home + "/out.pdf")) << print.out;
    ::chmod((root + "/usr/bin").c_str(), 0755);
}

} // namespace
