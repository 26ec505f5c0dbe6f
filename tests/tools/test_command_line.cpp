// The help and the version of both executables, and what a wrong call gets: read as a user
// reads them, from the real programs.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

namespace {

using dv::test::runBuilt;
using dv::test::runTool;
using dv::test::ToolRun;
using dv::test::outputLines;

/// The lines of a help section ("Команды:") up to the next blank line.
std::vector<std::string> section(const std::string &text, const std::string &title)
{
    std::vector<std::string> out;
    bool in = false;
    for (const std::string &line : outputLines(text)) {
        if (line == title)
            in = true;
        else if (in && line.empty())
            break;
        else if (in)
            out.push_back(line);
    }
    return out;
}

/// The first word of a two-column help line ("  init    создать ...").
std::string firstWord(const std::string &line)
{
    std::istringstream in(line);
    std::string w;
    in >> w;
    return w;
}

/// The commands the general help lists.
std::vector<std::string> listedCommands()
{
    std::vector<std::string> names;
    for (const std::string &line : section(runTool({"--help"}).out, "Команды:"))
        names.push_back(firstWord(line));
    return names;
}

TEST(ToolHelp, GeneralHelpListsEveryCommandOnOneLine)
{
    const ToolRun r = runTool({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> names = listedCommands();
    const std::set<std::string> expected = {"init", "dump", "check", "export", "print", "help"};
    for (const std::string &name : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << r.out;
    const std::vector<std::string> general = section(r.out, "Общие параметры:");
    ASSERT_EQ(general.size(), 2u) << r.out;
    EXPECT_EQ(firstWord(general[0]), "--help");
    EXPECT_EQ(firstWord(general[1]), "--version");
}

TEST(ToolHelp, VersionNamesTheRelease)
{
    const ToolRun r = runTool({"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "dorvesta-tool 2.0\n");
}

// Every command the help lists: "help NAME" and "NAME --help" describe it, with one line for
// every option its usage line names; a wrong option gets that usage on stderr and exit 2.
TEST(ToolHelp, EveryCommandHasItsHelpAndRefusesAnUnknownOption)
{
    for (const std::string &name : listedCommands()) {
        SCOPED_TRACE(name);
        const ToolRun help = runTool({"help", name});
        EXPECT_EQ(help.code, 0) << help.err;
        const std::vector<std::string> text = outputLines(help.out);
        ASSERT_GE(text.size(), 2u);
        const std::string usage = text[0];
        EXPECT_EQ(usage.rfind("Использование: dorvesta-tool " + name, 0), 0u) << usage;
        EXPECT_FALSE(text[1].empty()) << "a summary line follows the usage";
        EXPECT_EQ(runTool({name, "--help"}).out, help.out);

        std::set<std::string> documented;
        for (const std::string &line : section(help.out, "Параметры:"))
            documented.insert(firstWord(line));
        const std::regex option("--[a-z-]+");
        for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(documented.count(it->str())) << it->str() << " has no line in\n" << help.out;

        if (name == "help")
            continue;
        const ToolRun bad = runTool({name, "--no-such-option"});
        EXPECT_EQ(bad.code, 2);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err, "dorvesta-tool " + name + ": неизвестный параметр --no-such-option\n" + usage + "\n");
    }
}

// A wrong call says first what is wrong, then the usage (of the command, or the tool's when no
// command is known), exit 2.
TEST(ToolHelp, WrongCallsSayWhatIsWrongThenTheUsage)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        std::string fault;   ///< the first line on stderr; empty: the tool's usage comes first
    } cases[] = {
        {"no command", {}, ""},
        {"unknown command", {"frobnicate"}, "dorvesta-tool: неизвестная команда frobnicate"},
        {"unknown option", {"--frobnicate"}, "dorvesta-tool: неизвестный параметр --frobnicate"},
        {"help for an unknown command", {"help", "frobnicate"}, "dorvesta-tool help: неизвестная команда frobnicate"},
        {"help for two commands", {"help", "check", "export"},
         "dorvesta-tool help: лишний параметр export (справка об одной команде)"},
        {"--help with more", {"--help", "check"}, "dorvesta-tool: лишние параметры после --help"},
        {"--version with more", {"--version", "x"}, "dorvesta-tool: лишние параметры после --version"},
        {"an option of another command", {"check", "--bogus"}, "dorvesta-tool check: неизвестный параметр --bogus"},
        {"an option without its value", {"check", "--dir"}, "dorvesta-tool check: у параметра --dir нет значения"},
        {"a value without its option", {"check", "x"}, "dorvesta-tool check: лишний параметр x"},
        {"a value the option does not take", {"check", "--format", "xml"},
         "dorvesta-tool check: формат xml неизвестен: нужен text или tsv"},
        {"export to nowhere", {"export"}, "dorvesta-tool export: не указан параметр --out ПАПКА или --stdout"},
        {"export to two places", {"export", "--out", "x", "--stdout"},
         "dorvesta-tool export: --out и --stdout вместе не указываются"},
        {"export's folder not given", {"export", "--out"}, "dorvesta-tool export: у параметра --out нет значения"},
        {"dump without a table", {"dump"}, "dorvesta-tool dump: не указана таблица"},
        {"dump of two tables", {"dump", "base", "dohod"}, "dorvesta-tool dump: лишний параметр dohod"},
        {"dump's folder not given", {"dump", "base", "--dir"}, "dorvesta-tool dump: у параметра --dir нет значения"},
        {"import without files", {"import", "--dry-run"}, "dorvesta-tool import: не указан файл справок"},
        {"import's settings not given", {"import", "a.csv", "--ini"},
         "dorvesta-tool import: у параметра --ini нет значения"},
        {"init without a folder", {"init"}, "dorvesta-tool init: не указана папка"},
        {"init's count not given", {"init", "x", "--demo"}, "dorvesta-tool init: у параметра --demo нет значения"},
        {"print of nothing", {"print"}, "dorvesta-tool print: не указано, что печатать: certificates или register"},
        {"print of something else", {"print", "labels", "--pdf", "x.pdf"},
         "dorvesta-tool print: неизвестно, что печатать: labels"},
        {"print to no file", {"print", "register"}, "dorvesta-tool print: не указан параметр --pdf ФАЙЛ"},
        {"restore of nothing", {"restore"}, "dorvesta-tool restore: не указан файл копии"},
        {"new-year of one folder", {"new-year", "x"}, "dorvesta-tool new-year: не указаны папки прошлого и нового года"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> err = outputLines(r.err);
        ASSERT_GE(err.size(), 2u) << r.err;
        const size_t usageAt = c.fault.empty() ? 0 : 1;
        if (!c.fault.empty())
            EXPECT_EQ(err[0], c.fault);
        EXPECT_EQ(err[usageAt].rfind("Использование:", 0), 0u) << r.err;
        const bool command = c.args.size() > 0 && c.args[0].rfind("-", 0) != 0 && c.args[0] != "frobnicate"
                             && c.args[0] != "help";
        if (command)
            EXPECT_EQ(err.size(), 2u) << r.err;
        else
            EXPECT_NE(r.err.find("dorvesta-tool export "), std::string::npos) << "the usage lists the commands";
    }
}

// The program answers --help and --version without a window: with no display at all, where a
// window could not be made and the run would abort.
TEST(ProgramHelp, AnswersWithoutADisplay)
{
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"};
    const ToolRun version = runBuilt("dorvesta", {"--version"}, noDisplay);
    EXPECT_EQ(version.code, 0) << version.err;
    EXPECT_EQ(version.out, "dorvesta 2.0\n");
    const ToolRun help = runBuilt("dorvesta", {"--help"}, noDisplay);
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Использование: dorvesta", 0), 0u) << help.out;
    for (const char *option : {"FOLDER", "/P", "/R", "--help", "--version"})
        EXPECT_NE(help.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

// A wrong option is said with the usage on stderr, exit 2, and no window is tried (there is no
// display to open one on); the first option of the line decides.
TEST(ProgramHelp, AWrongOptionIsSaidWithTheUsage)
{
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb"};
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        int code;
        std::string first;   ///< the first line: of stderr for code 2, of stdout for 0
    } cases[] = {
        {"a long option", {"--bogus"}, 2, "dorvesta: неизвестный параметр --bogus"},
        {"a short option", {"-x"}, 2, "dorvesta: неизвестный параметр -x"},
        {"a dash for the slash", {"-P"}, 2, "dorvesta: неизвестный параметр -P"},
        {"after a switch and a folder", {"/P", "/tmp", "--pack"}, 2, "dorvesta: неизвестный параметр --pack"},
        {"before --help", {"--bogus", "--help"}, 2, "dorvesta: неизвестный параметр --bogus"},
        {"--help after a switch", {"/R", "--help"}, 0, "Использование: dorvesta [/P] [/R] [FOLDER]"},
        {"--version after a folder", {"/tmp", "--version"}, 0, "dorvesta 2.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runBuilt("dorvesta", c.args, noDisplay);
        EXPECT_EQ(r.code, c.code) << r.err;
        const std::vector<std::string> out = outputLines(c.code == 2 ? r.err : r.out);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out[0], c.first);
        if (c.code == 2) {
            EXPECT_EQ(r.out, "");
            ASSERT_GE(out.size(), 2u);
            EXPECT_EQ(out[1], "Использование: dorvesta [/P] [/R] [FOLDER]");
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

} // namespace
