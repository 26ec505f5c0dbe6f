// dorvesta-tool print: the PDF it writes, its exit codes and messages.
#include "CertificateSample.h"
#include "Fixture.h"
#include "PdfProbe.h"
#include "data/TempFiles.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace dv;

namespace {

// Runs the print command against tables filled by a fixture and checks its exit code, its messages
// and the pages of the PDF. Each test adds its rows, closes the fixture's tables, builds a command
// line with args() and passes it to tool(), which hands back the code and the joined output. The
// two tests that read pages back are skipped where the PDF reader does not run. The tests for exit
// codes 1 and 2 need no reader: they check that no PDF exists at the end.
struct Result
{
    int code = -1;
    std::string output;   ///< stdout and stderr
};

// The arguments are taken by value because "print" is put in front of them here. The error text
// follows the whole of stdout, so the order in output is not the order of writing.
Result tool(std::vector<std::string> args)
{
    args.insert(args.begin(), "print");
    const test::ToolRun r = test::runTool(args);
    return {r.code, r.out + r.err};
}

class ToolPrint : public ::testing::Test
{
protected:
    test::Fixture fx;
    // Must stay below fx: members are initialised in the order of declaration, and both ini and
    // pdf are made from it.
    std::string ini = test::writeSampleSettings(fx);
    std::string pdf = fx.dir() + "/out.pdf";

    std::vector<std::string> args(const std::string &kind, const std::vector<std::string> &more = {})
    {
        std::vector<std::string> a = {kind, "--pdf", pdf, "--dir", fx.dir(), "--ini", ini};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

} // namespace

TEST_F(ToolPrint, CertificatesCopiesOneAfterAnotherInOneFile)
{
    if (!test::pdfReaderRuns())
        GTEST_SKIP() << "the PDF's text cannot be read from here";
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
    fx.close();   // the tool opens the tables itself
    const Result r = tool(args("certificates", {"--copies", "2"}));
    ASSERT_EQ(r.code, 0) << r.output;
    const auto pages = test::readPdf(pdf);
    // Two certificates in two copies make 2 * 2 = 4 pages. The check is fatal because the loop
    // below indexes pages 0 to 3.
    ASSERT_EQ(pages.size(), 4u);
    // The whole set is repeated, not each page: 1, 2, 1, 2 and not 1, 1, 2, 2.
    const char *order[] = {"АНДРЕЕВ", "БОРИСОВ", "АНДРЕЕВ", "БОРИСОВ"};
    for (int p = 0; p < 4; ++p)
        EXPECT_TRUE(pages[size_t(p)].contains(order[p])) << "page " << p + 1;
    for (const auto &e : std::filesystem::directory_iterator(fx.dir()))
        EXPECT_FALSE(isTempName(e.path().filename().string())) << e.path() << " left behind";
}

TEST_F(ToolPrint, Register)
{
    if (!test::pdfReaderRuns())
        GTEST_SKIP() << "the PDF's text cannot be read from here";
    // 31 rows are enough to run over onto a second page, where the total is then expected.
    for (int i = 1; i <= 31; ++i)
        fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", std::to_string(i)}, {"LNAME", "ИВАНОВ"}});
    fx.close();
    const Result r = tool(args("register"));
    ASSERT_EQ(r.code, 0) << r.output;
    const auto pages = test::readPdf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].contains("РЕЕСТР"));
    EXPECT_TRUE(pages[1].contains("Итого:"));
}

TEST_F(ToolPrint, NothingMarkedIsExitOneWithTheWarning)
{
    // The row is there but its MARK is empty, so the table itself is not empty.
    fx.addCertificate({{"MARK", ""}, {"NSPRAV", "1"}});
    fx.close();
    Result r = tool(args("certificates"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Нет отмеченных физ.лиц для печати справок"), std::string::npos) << r.output;
    r = tool(args("register"));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("Нет отмеченных физ.лиц для печати реестра"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ToolPrint, FailuresAreExitTwo)
{
    fx.close();
    struct Case { const char *name; std::vector<std::string> args; };
    const Case cases[] = {
        {"unknown kind", args("labels")},
        {"no pdf", {"certificates", "--dir", fx.dir()}},
        {"copies not a number", args("certificates", {"--copies", "x"})},
        {"copies zero", args("certificates", {"--copies", "0"})},
        {"unknown option", args("certificates", {"--preview"})},
        {"no data folder", {"certificates", "--pdf", pdf, "--dir", fx.dir() + "/none", "--ini", ini}},
        {"pdf folder missing", {"certificates", "--pdf", fx.dir() + "/no/out.pdf", "--dir", fx.dir(), "--ini", ini}},
    };
    // With a marked certificate in place, a case cannot end with exit code 1 for having nothing to
    // print.
    fx.open();
    fx.addCertificate({{"MARK", "Ц"}, {"NSPRAV", "1"}});
    fx.close();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = tool(c.args);
        EXPECT_EQ(r.code, 2) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(pdf));
}
