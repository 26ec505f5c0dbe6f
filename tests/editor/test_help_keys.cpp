// The help pages name only keys the program has: every key a page mentions is in the key table
// of the windows it describes (the editor once promised Ctrl+Home and Ctrl+End, which no key did).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readPage(const std::string &name)
{
    std::ifstream in(std::string(DORVESTA_SOURCE_DIR) + "/resources/help/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// The keys a text names: function keys, the named keys and their Ctrl/Alt/Shift forms.
std::set<std::string> keysNamed(const std::string &html)
{
    static const std::regex key(
        "((?:Ctrl|Alt|Shift)\\+)?(F1[0-2]|F[1-9]|Ins|Insert|Del|Delete|PageUp|PageDown|PgUp|PgDn|Home|End|"
        "Enter|Esc|Tab|Backspace|Пробел|[A-Z](?=[^A-Za-z]))");
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), key); it != std::sregex_iterator(); ++it) {
        const std::string k = (*it)[0];
        // A bare capital letter is a key only with a modifier (Ctrl+P), not a word of a text.
        if (k.size() == 1)
            continue;
        out.insert(k);
    }
    return out;
}

TEST(HelpKeys, EveryKeyAPageNamesIsInItsWindowsKeyTable)
{
    // What the windows do, by page: the register (with its preview and errors window, described
    // in the contents), the editor, the reference books, the settings.
    const std::map<std::string, std::set<std::string>> tables = {
        {"register.html", {"Enter", "Ins", "Ctrl+Del", "Пробел", "Ctrl+Пробел", "F5", "F1"}},
        {"contents.html", {"Пробел", "PgUp", "PgDn", "Ctrl+P", "Enter", "F5", "F1"}},
        {"editor.html", {"PageUp", "PageDown", "F1", "F2", "F3", "F4", "Enter", "Ins", "Ctrl+Del", "Ctrl+Enter"}},
        {"books.html", {"Ins", "Ctrl+Del", "Enter", "Esc"}},
        {"settings.html", {}},
    };
    for (const auto &[page, table] : tables) {
        const std::string html = readPage(page);
        ASSERT_FALSE(html.empty()) << page;
        for (const std::string &k : keysNamed(html)) {
            EXPECT_TRUE(table.count(k)) << page << " names the key " << k << ", which its window does not have";
        }
    }
}

TEST(HelpKeys, TheScannerFindsKeys)
{
    EXPECT_EQ(keysNamed("Home и End с Ctrl — первая; Ctrl+P печать; F10 и F2; Пробел"),
              (std::set<std::string>{"Home", "End", "Ctrl+P", "F10", "F2", "Пробел"}));
}

} // namespace
