// No conversion between numbers and text in the sources may follow the C library's or Qt's
// locale, except in the one place made for it: src/data/NumberText.cpp turns numbers into file
// bytes and back (always the point) and into what the user sees (the regional decimal separator). Under Russian regional settings every other printf("%f"), strtod or
// stringstream would write or read a decimal comma in a table, the settings file or the
// submission file. Each finding names the file, the line and the rule it breaks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule
{
    const char *name;
    std::regex pattern;
    std::vector<std::string> allowedIn; ///< paths under src/ where the call is the one place
};

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> r = {
        {"a floating conversion in a format string (printf/scanf family: %f %e %g %a)",
         std::regex(R"re("([^"\\]|\\.)*%[-+ #0-9.*]*[lLhqjzt]*[fFeEgGaA]([^"\\]|\\.)*")re"), {}},
        {"strtod/strtof/strtold/atof/std::stod/stof/stold (read the locale's decimal separator)",
         std::regex(R"re(\b(strto(d|f|ld)|atof|sto(d|f|ld))\s*\()re"), {}},
        {"a string stream (follows the global locale)",
         std::regex(R"re(\b(std::)?(i|o)?stringstream\b|<sstream>|\bstd::locale\b)re"), {}},
        {"std::to_chars/from_chars for floating numbers outside the one conversion",
         std::regex(R"re(\bchars_format\b)re"), {"data/NumberText.cpp"}},
        {"QString/QByteArray::number of a floating value (use NumberText)",
         std::regex(R"re(\b(QString|QByteArray)::number\s*\(.*,\s*'[fFeEgG]')re"), {}},
        {"QString/QByteArray::toDouble/toFloat, setNum, or QLocale's number conversions",
         std::regex(R"re(\.(toDouble|toFloat|setNum)\s*\(|\bQLocale\b[^;]*\b(toString|toDouble|toFloat|decimalPoint)\b)re"),
         {}},
        {"the locale's decimal separator read outside the one place",
         std::regex(R"re(\b(localeconv|nl_langinfo|setlocale|uselocale|newlocale)\s*\()re"), {"data/NumberText.cpp"}},
    };
    return r;
}

/// The line without a // comment (string literals kept; a "//" inside a literal is rare enough).
std::string code(const std::string &line)
{
    bool inString = false;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '\\' && inString) {
            ++i;
            continue;
        }
        if (line[i] == '"')
            inString = !inString;
        else if (!inString && line[i] == '/' && line[i + 1] == '/')
            return line.substr(0, i);
    }
    return line;
}

TEST(SourceLint, NoLocaleDependentNumberConversions)
{
    const fs::path src = fs::path(DORVESTA_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    int files = 0;
    std::vector<std::string> findings;
    for (const auto &entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".inc"))
            continue;
        ++files;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string c = code(line);
            for (const Rule &rule : rules()) {
                bool allowed = false;
                for (const std::string &a : rule.allowedIn)
                    allowed = allowed || rel == a;
                if (!allowed && std::regex_search(c, rule.pattern))
                    findings.push_back("src/" + rel + ":" + std::to_string(n) + ": " + rule.name + "\n    " + line);
            }
        }
    }
    EXPECT_GT(files, 100);
    std::string all;
    for (const std::string &f : findings)
        all += f + "\n";
    EXPECT_TRUE(findings.empty()) << all;
}

TEST(SourceLint, TheRulesCatchWhatTheyAreFor)
{
    struct Row { const char *line; bool flagged; };
    const Row rows[] = {
        {R"(std::snprintf(buf, sizeof buf, "%.*f", decimals, value);)", true},
        {R"(std::snprintf(buf, sizeof buf, "%.15g", v);)", true},
        {R"(std::sscanf(t.c_str(), "%lf", &v);)", true},
        {R"(std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);)", false},
        {R"(std::fprintf(stderr, "dorvesta-tool %s: %s\n", a, b);)", false},
        {R"(best = std::llround(std::strtod(text.c_str(), nullptr));)", true},
        {R"(double v = atof(p);)", true},
        {R"(const double v = std::stod(s);)", true},
        {R"(const int n = std::stoi(s);)", false},
        {R"(std::ostringstream out;)", true},
        {R"(QString s = QString::number(value, 'g', 15);)", true},
        {R"(parts << QString::number(w);)", false},
        {R"(const double v = text.toDouble();)", true},
        {R"(const QString point = QLocale().decimalPoint();)", true},
        {R"(return x; // not printf("%f"))", false},
    };
    for (const Row &r : rows) {
        bool flagged = false;
        for (const Rule &rule : rules())
            flagged = flagged || std::regex_search(code(r.line), rule.pattern);
        EXPECT_EQ(flagged, r.flagged) << r.line;
    }
}

} // namespace
