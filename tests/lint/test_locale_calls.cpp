// No conversion between numbers and text in the sources may follow the C library's or Qt's
// locale, except in the one place made for it: src/data/NumberText.cpp turns numbers into file
// bytes and back (always the point) and into what the user sees (the regional decimal separator). Under Russian regional settings every other printf("%f"), strtod or
// stringstream would write or read a decimal comma in a table, the settings file or the
// submission file. Each finding names the file, the line and the rule it breaks.
//
// The grep cannot tell std::to_string(double) from std::to_string(int), nor a stream's << of a
// double from one of a text: the second test looks at what the built libraries and programs
// import (nm), where those become symbols of their own (vsnprintf, ostream::_M_insert<double>).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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

/// The undefined symbols of a built file, demangled, one per line ("" when nm cannot run).
std::string importsOf(const fs::path &file)
{
    std::string out;
    if (FILE *p = ::popen(("nm -u -C -A '" + file.string() + "' 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

/// Imports (nm -u -C lines) that std::to_string(double/float), stream << and >> of numbers and
/// Qt's number texts become.
const std::regex &forbiddenImports()
{
    static const char *const symbols[] = {
        R"re(\bU (strtod|strtof|strtold|strtod_l|atof|__strtod_internal|vsnprintf|vsprintf|vasprintf)$)re",
        R"re(std::(basic_)?ostream.*::_M_insert<(double|float|long double)>)re",
        R"re(std::(basic_)?istream.*::_M_extract<(double|float|long double)>)re",
        R"re(std::num_put|std::num_get)re",
        R"re((QString|QByteArray)::(number|setNum)\((double|float))re",
        R"re((QString|QStringView|QByteArray)::to(Double|Float)\b)re",
        R"re(QLocale::(toString\((double|float)|toDouble|toFloat))re",
        R"re(QString::arg\(double)re",
        R"re(QTextStream::operator(<<|>>)\((double|float))re",
        R"re(QDoubleValidator|QDoubleSpinBox)re",
    };
    std::string alternatives;
    for (const char *s : symbols)
        alternatives += (alternatives.empty() ? "(" : "|(") + std::string(s) + ")";
    static const std::regex r(alternatives);
    return r;
}

TEST(SourceLint, NoLocaleDependentConversionsInTheBuiltObjects)
{
    if (std::system("nm --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "nm (binutils) is missing";
    const fs::path bin = DORVESTA_BIN_DIR, lib = bin.parent_path() / "lib";
    std::vector<fs::path> files;
    for (const auto &e : fs::directory_iterator(lib))
        if (e.path().extension() == ".a" && e.path().filename() != "libdorvesta_test_main.a")
            files.push_back(e.path());
    for (const char *program : {"dorvesta", "dorvesta-tool", "dorvesta-tool-helper"})
        files.push_back(bin / program);
    std::vector<std::string> findings;
    int looked = 0;
    for (const fs::path &f : files) {
        if (!fs::exists(f))
            continue;
        ++looked;
        std::string line;
        for (std::istringstream in(importsOf(f)); std::getline(in, line);)
            if (std::regex_search(line, forbiddenImports()))
                findings.push_back(line);
    }
    EXPECT_GE(looked, 8) << "the libraries were not found under " << lib;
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
    const Row imports[] = {
        {"lib/libdorvesta_print.a:ReportPainter.cpp.o:                 U vsnprintf", true},
        {"lib/libdorvesta_data.a:Field.cpp.o:                 U snprintf", false},
        {"a.o:                 U std::ostream& std::ostream::_M_insert<double>(double)", true},
        {"a.o:                 U std::ostream& std::ostream::_M_insert<unsigned long>(unsigned long)", false},
        {"a.o:                 U QString::number(double, char, int)", true},
        {"a.o:                 U QString::number(int, int)", false},
        {"a.o:                 U QString::toDouble(bool*) const", true},
        {"a.o:                 U QLocale::toString(double, char, int) const", true},
    };
    for (const Row &r : imports)
        EXPECT_EQ(std::regex_search(std::string(r.line), forbiddenImports()), r.flagged) << r.line;
}

} // namespace
