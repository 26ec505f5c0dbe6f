// The files the tool writes do not depend on the regional settings: the submission file, the
// certificate form and the register (their texts, read back with pdftotext) and the dump of every
// table are the same under ru_RU.UTF-8 (decimal comma) as under C.UTF-8, from two copies of one
// data folder. The amounts in them carry the point.
#include "ToolFolder.h"
#include "PdfProbe.h"

#include <filesystem>
#include <regex>

using namespace dv;
using namespace dv::test;

namespace {

namespace fs = std::filesystem;

struct Outputs
{
    std::string submission, certificatesText, registerText;
    std::map<std::string, std::string> dumps;
};

/// Runs the tool on its own copy of the folder under the locale.
Outputs runUnder(const ToolFolder &folder, const std::string &locale)
{
    const std::string copy = folder.root.file(locale);
    fs::copy(folder.dir, copy, fs::copy_options::recursive);
    const std::string ini = folder.root.file(locale + ".ini");
    fs::copy_file(folder.ini, ini);
    const std::vector<std::string> env = {"LANG=" + locale, "LC_ALL=" + locale,
                                          "LANGUAGE=" + std::string(locale.rfind("ru", 0) == 0 ? "ru" : "")};
    Outputs o;
    ToolRun r = runBuilt("dorvesta-tool", {"export", "--stdout", "--dir", copy, "--ini", ini}, env);
    EXPECT_EQ(r.code, 0) << r.err;
    o.submission = r.out;
    for (const char *what : {"certificates", "register"}) {
        const std::string pdf = folder.root.file(locale + "-" + what + ".pdf");
        r = runBuilt("dorvesta-tool", {"print", what, "--pdf", pdf, "--dir", copy, "--ini", ini}, env);
        EXPECT_EQ(r.code, 0) << r.err;
        (std::string(what) == "register" ? o.registerText : o.certificatesText) = pdfText(pdf);
    }
    for (const TableSchema *s : allSchemas()) {
        r = runBuilt("dorvesta-tool", {"dump", s->fileName, "--dir", copy}, env);
        EXPECT_EQ(r.code, 0) << r.err;
        o.dumps[s->fileName] = r.out;
    }
    return o;
}

/// The submission file's first line holds the moment of writing: its digits are masked.
std::string withoutMoment(std::string file)
{
    const size_t end = file.find('\n');
    for (size_t i = 0; i < end && i < file.size(); ++i)
        if (file[i] >= '0' && file[i] <= '9')
            file[i] = '#';
    return file;
}

TEST(ToolLocales, SubmissionPdfTextsAndDumpAreTheSameUnderRussianSettings)
{
    ToolFolder folder(12);
    const Outputs c = runUnder(folder, "C.UTF-8");
    const Outputs ru = runUnder(folder, "ru_RU.UTF-8");

    ASSERT_FALSE(c.submission.empty());
    EXPECT_EQ(withoutMoment(ru.submission), withoutMoment(c.submission));
    // Amounts with kopecks are in it, with the point.
    EXPECT_TRUE(std::regex_search(c.submission, std::regex(R"(:\d+\.\d\d\r\n)")));
    EXPECT_FALSE(std::regex_search(ru.submission, std::regex(R"(\d,\d\d\r\n)")));

    for (const auto &[file, csv] : c.dumps) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(csv.empty());
        EXPECT_EQ(ru.dumps.at(file), csv);
    }
    EXPECT_TRUE(std::regex_search(c.dumps.at("base.dbf"), std::regex(R"(,\d+\.\d\d(,|\r?\n))")));

    if (!pdfReaderRuns())
        GTEST_SKIP() << "the PDFs' texts cannot be read from here";
    ASSERT_FALSE(c.certificatesText.empty());
    EXPECT_EQ(ru.certificatesText, c.certificatesText);
    ASSERT_FALSE(c.registerText.empty());
    EXPECT_EQ(ru.registerText, c.registerText);
    EXPECT_TRUE(std::regex_search(c.certificatesText, std::regex(R"(\d\.\d\d)")));
}

} // namespace
