// The settings file: reading rules, integer and logical forms, rewrites that keep the file,
// refused values, failed writes, and where the file lives.
#include "data/Codepage.h"
#include "data/ConfigFolder.h"
#include "data/DbError.h"
#include "data/IniFile.h"
#include "helper_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using dv::IniFile;
using dv::test::TempDir;
using dv::test::listDir;
using dv::test::readBytes;
using dv::test::writeBytes;

namespace {

/// UTF-8 test text to code page 1251.
std::string w(const std::string &utf8)
{
    return dv::test::ru(utf8);
}

struct ReadCase
{
    const char *name;
    const char *file;    ///< UTF-8, converted to 1251
    const char *section;
    const char *key;
    const char *expected; ///< nullptr: the default "<def>"
};

const ReadCase kReadCases[] = {
    {"plain", "[Settings]\r\nINN=7701234567\r\n", "Settings", "INN", "7701234567"},
    {"ascii case of section and key", "[settings]\r\ninn=5\r\n", "SETTINGS", "Inn", "5"},
    {"cyrillic case", "[Раздел]\r\nКлючЁ=да\r\n", "РАЗДЕЛ", "ключё", "да"},
    {"other cyrillic letters fold", "[Ўї]\r\nЄі=1\r\n", "ўЇ", "єІ", "1"},
    {"blanks around value and key", "[S]\r\n  Key \t=   a b  \t\r\n", "S", "Key", "a b"},
    {"blanks inside the brackets", "[  S  ]\r\nK=v\r\n", "S", "K", "v"},
    {"comment after the section name", "[S] ; the first\r\nK=v\r\n", "S", "K", "v"},
    {"double quotes removed", "[S]\r\nK=\"  quoted \"\r\n", "S", "K", "  quoted "},
    {"single quotes removed", "[S]\r\nK='x'\r\n", "S", "K", "x"},
    {"only one pair removed", "[S]\r\nK=\"\"x\"\"\r\n", "S", "K", "\"x\""},
    {"mixed quotes kept", "[S]\r\nK=\"x'\r\n", "S", "K", "\"x'"},
    {"a lone quote kept", "[S]\r\nK=\"\r\n", "S", "K", "\""},
    {"empty quotes give empty", "[S]\r\nK=\"\"\r\n", "S", "K", ""},
    {"empty value is not the default", "[S]\r\nK=\r\n", "S", "K", ""},
    {"value holding '='", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
    {"first of duplicate keys", "[S]\r\nK=first\r\nk=second\r\n", "S", "K", "first"},
    {"first of duplicate sections", "[S]\r\nK=first\r\n[s]\r\nK=second\r\n", "S", "K", "first"},
    {"key only in the second same-named section", "[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", nullptr},
    {"key in another section", "[A]\r\nK=1\r\n[B]\r\nX=2\r\n", "B", "K", nullptr},
    {"key before any section", "K=1\r\n[S]\r\n", "S", "K", nullptr},
    {"comment is no key", "[S]\r\n;K=1\r\n  ; K=2\r\n", "S", "K", nullptr},
    {"line without '=' is no key", "[S]\r\nK\r\n", "S", "K", nullptr},
    {"LF line ends", "[S]\nA=1\nK=2\n", "S", "K", "2"},
    {"lone CR line ends", "[S]\rA=1\rK=2\r", "S", "K", "2"},
    {"no line end at the end", "[S]\r\nK=last", "S", "K", "last"},
    {"DOS end-of-file byte", "[S]\r\nK=v\x1A", "S", "K", "v"},
    {"missing section", "[A]\r\nK=1\r\n", "S", "K", nullptr},
    {"empty file", "", "S", "K", nullptr},
};

class IniTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::string path = dir.file("Dorvesta.ini");
    IniFile ini{path};

    void put(const std::string &utf8) { writeBytes(path, w(utf8)); }
};

TEST_F(IniTest, ReadsTheWayAWindowsReaderDoes)
{
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        const std::string expected = c.expected ? w(c.expected) : std::string("<def>");
        EXPECT_EQ(ini.readString(w(c.section), w(c.key), "<def>"), expected);
        EXPECT_EQ(ini.keyExists(w(c.section), w(c.key)), c.expected != nullptr);
    }
}

TEST_F(IniTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(ini.readString("Settings", "INN", "x"), "x");
    EXPECT_EQ(ini.readInteger("System", "LastID", 1), 1);
    EXPECT_TRUE(ini.readBool("System", "Check", true));
    EXPECT_FALSE(ini.keyExists("System", "LastID"));
}

TEST_F(IniTest, ValuesAreCutAt2047Characters)
{
    const std::string longValue(3000, 'x');
    put("[S]\r\nK=" + longValue + "\r\nQ=\"" + longValue + "\"\r\nE=" + std::string(2047, 'y') + "\r\n");
    EXPECT_EQ(ini.readString("S", "K", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.readString("S", "Q", ""), std::string(2047, 'x'));
    EXPECT_EQ(ini.readString("S", "E", ""), std::string(2047, 'y'));
}

TEST_F(IniTest, IntegerForms)
{
    struct Case { const char *value; int expected; };
    const int def = -777;
    const Case cases[] = {
        {"12", 12}, {"+7", 7}, {"-3", -3}, {"0012", 12}, {"  42  ", 42}, {"\"42\"", 42},
        {"0x1F", 31}, {"0X1f", 31}, {"0x7FFFFFFF", 2147483647}, {"0xFFFFFFFF", -1},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        // not a valid integer: the default
        {"2147483648", def}, {"-2147483649", def}, {"0x100000000", def}, {"12abc", def},
        {"abc", def}, {"", def}, {"1 2", def}, {"1.5", def}, {"0x", def}, {"0xG", def},
        {"-0x10", def}, {"+", def}, {"--1", def}, {"$1F", def},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        put(std::string("[S]\r\nK=") + c.value + "\r\n");
        EXPECT_EQ(ini.readInteger("S", "K", def), c.expected);
    }
}

TEST_F(IniTest, LogicalForms)
{
    struct Case { const char *value; int expected; }; // -1: the default
    const Case cases[] = {
        {"1", 1}, {"0", 0}, {"2", 1}, {"-1", 1}, {"0x0", 0}, {"0x10", 1}, {"00", 0},
        {"true", -1}, {"Да", -1}, {"", -1}, {"1x", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        put(std::string("[S]\r\nK=") + c.value + "\r\n");
        for (bool def : {false, true})
            EXPECT_EQ(ini.readBool("S", "K", def), c.expected < 0 ? def : c.expected == 1);
    }
}

TEST_F(IniTest, RewriteKeepsCommentsUnknownKeysAndOrder)
{
    writeBytes(path, "; settings of the program\n"
                     "[Settings]\n"
                     "inn = 1234\n"
                     "Custom=keep me\n"
                     "\n"
                     "; the system section\n"
                     "[System]\n"
                     "ShutDown=Error\n");
    ini.writeString("Settings", "INN", "7701234567");
    EXPECT_EQ(readBytes(path), "; settings of the program\r\n"
                               "[Settings]\r\n"
                               "inn=7701234567\r\n"
                               "Custom=keep me\r\n"
                               "\r\n"
                               "; the system section\r\n"
                               "[System]\r\n"
                               "ShutDown=Error\r\n");
}

TEST_F(IniTest, NewKeyGoesAfterTheLastKeyOfItsSection)
{
    writeBytes(path, "[Settings]\r\nA=1\r\n; note\r\n\r\n; about System\r\n[System]\r\nB=2\r\n");
    ini.writeString("Settings", "Phone", "123");
    ini.writeInteger("System", "LastID", 41);
    EXPECT_EQ(readBytes(path), "[Settings]\r\nA=1\r\nPhone=123\r\n; note\r\n\r\n; about System\r\n"
                               "[System]\r\nB=2\r\nLastID=41\r\n");
}

TEST_F(IniTest, NewSectionGoesAtTheEnd)
{
    writeBytes(path, "[Settings]\r\nA=1");
    ini.writeBool("Default", "P1", true);
    ini.writeBool("Default", "P2", false);
    EXPECT_EQ(readBytes(path), "[Settings]\r\nA=1\r\n\r\n[Default]\r\nP1=1\r\nP2=0\r\n");
}

TEST_F(IniTest, WriteCreatesAMissingFile)
{
    ini.writeInteger("System", "LastID", 2);
    EXPECT_EQ(readBytes(path), "[System]\r\nLastID=2\r\n");
    EXPECT_EQ(ini.readInteger("System", "LastID", 1), 2);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"Dorvesta.ini"});
}

TEST_F(IniTest, WriteGoesToTheFirstOfDuplicates)
{
    writeBytes(path, "[S]\r\nK=1\r\nK=2\r\n[s]\r\nK=3\r\n");
    ini.writeString("s", "k", "new");
    EXPECT_EQ(readBytes(path), "[S]\r\nK=new\r\nK=2\r\n[s]\r\nK=3\r\n");
    EXPECT_EQ(ini.readString("S", "K", ""), "new");
}

TEST_F(IniTest, CyrillicTextRoundTrips)
{
    const std::string company = w("ООО \"Ромашка\" №1 «ёлка»");
    ini.writeString("Settings", "Company", company);
    ini.writeString(w("Раздел"), w("Ключ"), w("значение"));
    EXPECT_EQ(ini.readString("settings", "company", ""), company);
    EXPECT_EQ(ini.readString(w("РАЗДЕЛ"), w("КЛЮЧ"), ""), w("значение"));
    EXPECT_NE(readBytes(path).find(company), std::string::npos); // stored in 1251, not UTF-8
}

TEST_F(IniTest, EveryValueReadsBackAsWritten)
{
    struct Case { const char *name; std::string value; const char *stored; };
    const Case cases[] = {
        {"plain", "abc", "K=abc"},
        {"empty", "", "K="},
        {"blanks inside", "a  b", "K=a  b"},
        {"quotes inside", "ООО \"Вектор\"", nullptr},
        {"leading blank", " x", "K=\" x\""},
        {"trailing tab", "x\t", "K=\"x\t\""},
        {"blanks only", "   ", "K=\"   \""},
        {"enclosed in double quotes", "\"q\"", "K=\"\"q\"\""},
        {"enclosed in single quotes", "'q'", "K=\"'q'\""},
        {"a lone quote", "\"", "K=\""},
        {"opening quote only", "\"q", "K=\"q"},
        {"the longest value", std::string(2047, 'z'), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value = w(c.value);
        ini.writeString("S", "K", value);
        EXPECT_EQ(ini.readString("S", "K", "<def>"), value);
        if (c.stored) {
            EXPECT_EQ(readBytes(path), std::string("[S]\r\n") + c.stored + "\r\n");
        }
    }
}

TEST_F(IniTest, EveryReadSeesTheFileAsItIsNow)
{
    ini.writeString("Settings", "Year", "2000");
    IniFile other(path);
    EXPECT_EQ(other.readString("Settings", "Year", ""), "2000");
    writeBytes(path, "[Settings]\r\nYear=2001\r\n");
    EXPECT_EQ(ini.readString("Settings", "Year", ""), "2001");
}

TEST_F(IniTest, LineBreaksAndBadNamesAreRefused)
{
    writeBytes(path, "[S]\r\nK=old\r\n");
    const std::string before = readBytes(path);
    struct Case { const char *name; std::string section, key, value; };
    const Case cases[] = {
        {"LF in value", "S", "K", "a\nb"},
        {"CR in value", "S", "K", "a\rb"},
        {"CR LF in key", "S", "K\r\nX", "v"},
        {"line break in section", "S\n", "K", "v"},
        {"'=' in key", "S", "K=X", "v"},
        {"empty key", "S", "", "v"},
        {"key opening a section", "S", "[K", "v"},
        {"key opening a comment", "S", ";K", "v"},
        {"']' in section", "S]", "K", "v"},
        {"a value the reader would cut", "S", "K", std::string(2048, 'v')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ini.writeString(c.section, c.key, c.value);
            ADD_FAILURE() << "not refused";
        } catch (const dv::DbError &e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(readBytes(path), before);
    }
}

TEST_F(IniTest, FailedWriteNamesTheFileAndKeepsTheOldOne)
{
    writeBytes(path, "[Settings]\r\nINN=1234\r\n");
    const std::string before = readBytes(path);

    // A file size limit makes the write of the temporary file fail, as a full disk does.
    struct rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        ini.writeString("Settings", "Company", std::string(500, 'x'));
    } catch (const dv::DbError &e) {
        message = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message.rfind("Не удается записать файл настроек " + path + ": ", 0), 0u) << message;
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(listDir(dir.path()), std::vector<std::string>{"Dorvesta.ini"}); // no temporary left
}

TEST_F(IniTest, WriteIntoAFolderThatCannotExistFails)
{
    writeBytes(dir.file("plain"), "a file, not a folder");
    IniFile bad(dir.file("plain/Dorvesta.ini"));
    EXPECT_EQ(bad.readString("S", "K", "def"), "def");
    try {
        bad.writeString("S", "K", "v");
        FAIL() << "no error";
    } catch (const dv::DbError &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Не удается записать файл настроек " + dir.file("plain/Dorvesta.ini"), 0), 0u)
            << e.what();
    }
}

TEST_F(IniTest, AnUnreadableFileIsNotReplaced)
{
    std::filesystem::create_directory(path); // something that cannot be read as a file
    writeBytes(path + "/inside", "x");
    EXPECT_EQ(ini.readString("S", "K", "def"), "def");
    EXPECT_THROW(ini.writeString("S", "K", "v"), dv::DbError);
    EXPECT_EQ(readBytes(path + "/inside"), "x");
}

TEST_F(IniTest, RewriteKeepsModeAndSymbolicLink)
{
    const std::string real = dir.file("real.ini");
    writeBytes(real, "[S]\r\nK=1\r\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink("real.ini", path);
    ini.writeString("S", "K", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readBytes(real), "[S]\r\nK=2\r\n");
    struct stat st{};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SettingsFilePath, BesideTheProgramWhenTheFolderIsWritable)
{
    TempDir dir;
    EXPECT_EQ(dv::settingsFilePath(dir.path() + "/"), dir.file("Dorvesta.ini"));
    EXPECT_EQ(dv::settingsFilePath(dir.path()), dir.file("Dorvesta.ini"));
}

TEST(SettingsFilePath, AnExistingFileIsFoundWhateverItsCase)
{
    TempDir dir;
    writeBytes(dir.file("DORVESTA.INI"), "[S]\r\n");
    EXPECT_EQ(dv::settingsFilePath(dir.path() + "/"), dir.file("DORVESTA.INI"));
}

TEST(SettingsFilePath, ConfigFolderWhenTheProgramFolderIsNotWritable)
{
    // /proc/1 cannot be written even by root and holds no settings file.
    const std::string readOnly = "/proc/1/";
    if (::access(readOnly.c_str(), W_OK) == 0 || ::access(readOnly.c_str(), F_OK) != 0)
        GTEST_SKIP() << "no folder that cannot be written";
    TempDir home;
    const char *oldXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/cfg").c_str(), 1);
    const std::string p = dv::settingsFilePath(readOnly);
    EXPECT_EQ(p, home.path() + "/cfg/Dorvesta/Dorvesta.ini");
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/cfg/Dorvesta"));

    ::unsetenv("XDG_CONFIG_HOME");
    const char *oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.path().c_str(), 1);
    EXPECT_EQ(dv::settingsFilePath(readOnly), home.path() + "/.config/Dorvesta/Dorvesta.ini");
    ::setenv("HOME", savedHome.c_str(), 1);
    if (oldXdg)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

/// Sets an environment variable for the life of a scope (unset with nullptr), then puts it back.
class EnvScope
{
public:
    EnvScope(const char *name, const char *value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char *m_name;
    std::string m_old;
    bool m_had = false;
};

// The user's settings folder is decided in one place for the settings file and the window
// placements: a relative or empty XDG_CONFIG_HOME counts as unset.
TEST(UserConfigFolder, XdgConfigHomeOnlyWhenAbsolute)
{
    TempDir home;
    struct Case
    {
        const char *name;
        const char *xdg;          ///< nullptr: unset; "@" stands for the home folder
        const char *expected;     ///< under the home folder
    } cases[] = {
        {"unset", nullptr, "/.config/Dorvesta"},
        {"empty", "", "/.config/Dorvesta"},
        {"relative", "cfg", "/.config/Dorvesta"},
        {"relative with a dot", "./cfg", "/.config/Dorvesta"},
        {"absolute", "@/cfg", "/cfg/Dorvesta"},
        {"absolute with trailing slashes", "@/cfg//", "/cfg/Dorvesta"},
    };
    const EnvScope homeScope("HOME", home.path().c_str());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string xdg = c.xdg ? c.xdg : "";
        if (xdg.rfind('@', 0) == 0)
            xdg = home.path() + xdg.substr(1);
        const EnvScope xdgScope("XDG_CONFIG_HOME", c.xdg ? xdg.c_str() : nullptr);
        EXPECT_EQ(dv::userConfigFolder(), home.path() + c.expected);
    }
}

} // namespace
