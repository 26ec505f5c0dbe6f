// dorvesta-tool check: its output and exit codes.
#include "CheckFixture.h"

#include "ToolRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace dv;
using namespace dv::test;

// Runs the check command on folders built by CheckFixture and compares its output and exit code: 0
// for no findings, 1 for findings, 2 when the check could not be run. The tables are closed before
// the tool starts and opened again to change records, so one folder goes through several states
// within a test and later steps build on earlier ones. Expected texts are mostly compared whole,
// which also fixes the order: settings findings come before those of the certificates.
TEST(CheckTool, PassedFoundAndCouldNotRun)
{
    CheckFixture fx;
    const long long id = fx.addCertificate(CheckFixture::certificate({{"MARK", ""}}));
    const std::string ini = fx.writeSettings(CheckFixture::validSettings());
    fx.close();

    // Nobody marked: only the settings were checked, and that is said.
    ToolRun r = runTool({"check", "--dir", fx.dir(), "--ini", ini});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица.\n");

    fx.open();
    fx.db().TableBase.first();
    fx.db().TableBase.edit();
    // The mark alone brings the certificate into the check. The folder passes before and after, so
    // only the message shows that the person was looked at.
    fx.db().TableBase.fieldByName("MARK").setAsString(dv::test::cp("Ц"));
    fx.db().TableBase.post();
    fx.close();
    r = runTool({"check", "--dir", fx.dir(), "--ini", ini});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Ошибки в сведениях не обнаружены.\n");

    fx.open();
    Table &base = fx.db().TableBase;
    base.first();
    base.edit();
    base.fieldByName("STATUS").clear();
    base.post();
    // One income line gives two findings: 9999 is not in the reference book, and the amount is
    // empty. With the cleared STATUS and the empty GNI that makes the four lines expected below.
    fx.addIncome(id, "9999", "", "", "");
    fx.close();
    Settings s = CheckFixture::validSettings();
    s["Settings"]["GNI"] = "";
    // The returned path is not kept. The runs below go on with ini, so the fixture has to write to
    // the same file each time.
    fx.writeSettings(s);
    // The options come in the other order here, so their position must not matter.
    r = runTool({"check", "--ini", ini, "--dir", fx.dir()});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out,
              "- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Код ГНИ\"\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Код дохода\" не найдено в справочнике доходов\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: указан код дохода, но не указана сумма дохода\n");

    // A folder without the tables, a settings file that is not there, a bad argument.
    const std::string empty = fx.dir() + "/empty";
    std::filesystem::create_directory(empty);
    r = runTool({"check", "--dir", empty, "--ini", ini});
    EXPECT_EQ(r.code, 2);
    // A check that could not run prints nothing on stdout and gives its reason on stderr, so it
    // cannot be taken for a list of findings.
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(runTool({"check", "--dir", fx.dir(), "--ini", fx.dir() + "/none.ini"}).code, 2);
    EXPECT_EQ(runTool({"check", "--dir"}).code, 2);
    EXPECT_EQ(runTool({"check", "--frobnicate"}).code, 2);

    // What the file would refuse is a finding too: exit 1.
    fx.open();
    fx.db().TableBase.first();
    fx.db().TableBase.edit();
    // STATUS and, below, the settings are put right, but the 9999 income line stays. Its two
    // findings therefore remain, and the line break in SERIA adds the third.
    fx.db().TableBase.fieldByName("STATUS").setAsString("1");
    fx.db().TableBase.fieldByName("SERIA").setAsString("80 01\r\n123456");
    fx.db().TableBase.post();
    fx.close();
    fx.writeSettings(CheckFixture::validSettings());
    r = runTool({"check", "--dir", fx.dir(), "--ini", ini});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out,
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Код дохода\" не найдено в справочнике доходов\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: указан код дохода, но не указана сумма дохода\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Серия, номер документа\" содержит перевод строки\n");
}

TEST(CheckTool, TablesInTheCurrentFolderByDefault)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"DS", ""}}));
    const std::string ini = fx.writeSettings(CheckFixture::validSettings());
    fx.close();
    char here[4096];
    // The current folder belongs to the whole process, so it is remembered here and set back right
    // after the run, for the tests that follow.
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(fx.dir().c_str()), 0);
    // With no --dir the child looks in the folder it inherits from this process.
    const ToolRun r = runTool({"check", "--ini", ini});
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Дата составления\"\n");
}

TEST(CheckTool, TabSeparatedFindings)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "7"}, {"STATUS", ""}}));
    fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "8"}, {"LNAME", "ЖУКОВ"}, {"DS", ""}}));
    fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "9"}}));
    Settings s = CheckFixture::validSettings();
    s["Settings"]["GNI"] = "";
    const std::string ini = fx.writeSettings(s);
    fx.close();

    ToolRun r = runTool({"check", "--dir", fx.dir(), "--ini", ini, "--format", "tsv"});
    EXPECT_EQ(r.code, 1) << r.err;
    // A settings finding keeps the tabs of its empty second and third columns, so the rows all
    // have four. The third column is NSPRAV, 7 and 8 here; the complete certificate 9 gives no
    // row.
    EXPECT_EQ(r.out,
              "S12\t\t\t- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Код ГНИ\"\n"
              "R18\t2\t7\t- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"\n"
              "R40\t3\t8\t- ЖУКОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Дата составления\"\n");

    // The default output is the errors window's lines, as before; a passing folder in tsv is empty.
    r = runTool({"check", "--dir", fx.dir(), "--ini", ini, "--format", "text"});
    // Two characters are enough to tell the formats apart: a tsv row starts with a code such as
    // S12.
    EXPECT_EQ(r.out.substr(0, 2), "- ");
    fx.writeSettings(CheckFixture::validSettings());
    fx.open();
    // The loop has no first(), so it counts on open() leaving the table at its first record.
    // Unless the marks are cleared, the empty STATUS and DS would still be found and the exit code
    // would be 1.
    for (Table &t = fx.db().TableBase; !t.eof(); t.next()) {
        t.edit();
        t.fieldByName("MARK").clear();
        t.post();
    }
    fx.close();
    r = runTool({"check", "--dir", fx.dir(), "--ini", ini, "--format", "tsv"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(runTool({"check", "--dir", fx.dir(), "--ini", ini, "--format", "csv"}).code, 2);
    EXPECT_EQ(runTool({"check", "--dir", fx.dir(), "--ini", ini, "--format"}).code, 2);
}
