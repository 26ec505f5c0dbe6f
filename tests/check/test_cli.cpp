// dorvesta-tool check: its output and exit codes.
#include "CheckFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dv;
using namespace dv::test;

namespace {

struct ToolRun
{
    int exitCode = -1;
    std::string out, err;
};

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Runs dorvesta-tool with these arguments; its output goes through files in scratch.
ToolRun runTool(const std::vector<std::string> &args, const std::string &scratch)
{
    const std::string tool = std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool";
    const std::string outPath = scratch + "/out.txt", errPath = scratch + "/err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(tool.c_str()));
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ToolRun r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

} // namespace

TEST(CheckTool, PassedFoundAndCouldNotRun)
{
    CheckFixture fx;
    const long long id = fx.addCertificate(CheckFixture::validCertificate());
    const std::string ini = fx.writeSettings(CheckFixture::validSettings());
    fx.close();

    ToolRun r = runTool({"check", "--dir", fx.dir(), "--ini", ini}, fx.dir());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Ошибки в сведениях не обнаружены.\n");

    fx.open();
    Table &base = fx.db().TableBase;
    base.first();
    base.edit();
    base.fieldByName("STATUS").clear();
    base.post();
    fx.addIncome(id, "9999", "", "", "");
    fx.close();
    Settings s = CheckFixture::validSettings();
    s["Settings"]["GNI"] = "";
    fx.writeSettings(s);
    r = runTool({"check", "--ini", ini, "--dir", fx.dir()}, fx.dir());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out,
              "- ОСНОВНЫЕ НАСТРОЙКИ: не заполнен обязательный реквизит \"Код ГНИ\"\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: значение реквизита \"Код дохода\" не найдено в справочнике доходов\n"
              "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: указан код дохода, но не указана сумма дохода\n");

    // A folder without the tables, a settings file that is not there, a bad argument.
    const std::string empty = fx.dir() + "/empty";
    ::mkdir(empty.c_str(), 0755);
    r = runTool({"check", "--dir", empty, "--ini", ini}, fx.dir());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(runTool({"check", "--dir", fx.dir(), "--ini", fx.dir() + "/none.ini"}, fx.dir()).exitCode, 2);
    EXPECT_EQ(runTool({"check", "--dir"}, fx.dir()).exitCode, 2);
    EXPECT_EQ(runTool({"check", "--frobnicate"}, fx.dir()).exitCode, 2);
}

TEST(CheckTool, TablesInTheCurrentFolderByDefault)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"DS", ""}}));
    const std::string ini = fx.writeSettings(CheckFixture::validSettings());
    fx.close();
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(fx.dir().c_str()), 0);
    const ToolRun r = runTool({"check", "--ini", ini}, fx.dir());
    ASSERT_EQ(::chdir(here), 0);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Дата составления\"\n");
}
