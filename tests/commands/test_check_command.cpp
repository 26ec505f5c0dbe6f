// The command "Проверить" without a window: what it finds and says, and the register's row and
// display as they were.
#include "commands/CheckCommand.h"
#include "CheckFixture.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Runs the check command against a register of three marked certificates, standing on the second
// in NSPRAV order, and looks at the findings as well as at the state left behind. Where a test
// needs a fault, it alters the tables or the settings file first and then runs the command, mostly
// through run(), which keeps the whole result in a member so that ids and texts can be compared
// after the lines. The current row, the display state and the count of data set changes show
// whether the register was put back.
class CheckCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ini = fx.writeSettings(CheckFixture::validSettings());
        first = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "1"}}));
        second = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}}));
        third = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "3"}}));
        Table &base = fx.db().TableBase;
        base.setIndexName("NSPRAV");
        base.first();
        base.next();                     // the register stands on the second certificate
        fx.db().filterLines();
        // Subscribed after the register is placed, so the moves of the set-up are not counted and
        // a later 1 comes from the command alone.
        heard = fx.db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::DataSetChange)
                ++dataSetChanges;
        });
    }

    long long currentId() { return std::llround(fx.db().TableBase.fieldByName("ID").asFloat()); }

    // Walks to the certificate by ID and blanks its STATUS, a required field, then goes back by
    // bookmark so the register still stands on the second row when the check starts. The id has to
    // be in the register, as the walk ends only on a match.
    void breakCertificate(long long id)
    {
        Table &base = fx.db().TableBase;
        const Bookmark here = base.getBookmark();
        base.first();
        while (currentId() != id)
            base.next();
        base.edit();
        base.fieldByName("STATUS").clear();
        base.post();
        base.gotoBookmark(here);
    }

    /// The lines a window would show, UTF-8.
    std::vector<std::string> run()
    {
        result = runCheckCommand(fx.db(), ini, fx.host);
        std::vector<std::string> lines;
        for (const Finding &f : result.findings)
            lines.push_back(utf8(f.line));
        return lines;
    }

    CheckFixture fx;
    std::string ini;
    long long first = 0, second = 0, third = 0;
    // Declared before the subscription, so it outlives the callback that increments it.
    int dataSetChanges = 0;
    Subscription heard;   ///< counts the register's DataSetChange
    CheckResult result;
};

} // namespace

TEST_F(CheckCommand, PassedCheckReturnsToTheRow)
{
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(result.passed);
    EXPECT_EQ(result.marked, 3);
    EXPECT_EQ(passedCheckText(result), "Ошибки в сведениях не обнаружены.");
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(dataSetChanges, 1);   // the register hears it once and re-filters its lines
}

TEST_F(CheckCommand, NobodyMarkedIsSaid)
{
    Table &base = fx.db().TableBase;
    const Bookmark here = base.getBookmark();
    for (base.first(); !base.eof(); base.next()) {
        base.edit();
        base.fieldByName("MARK").clear();
        base.post();
    }
    base.gotoBookmark(here);
    EXPECT_TRUE(run().empty());
    EXPECT_EQ(passedCheckText(result), "Ошибки в общих сведениях не обнаружены. Не отмечено ни одного физ.лица.");

    // The settings rules still run.
    fx.writeSettings({{"Settings", {{"Year", "2000"}}}});
    // The file was rewritten under the default name, which ini still holds, so this run reads
    // settings with Year as their one key.
    EXPECT_FALSE(run().empty());
    EXPECT_FALSE(result.passed);
}

TEST_F(CheckCommand, FindingsInTheRegistersOrder)
{
    breakCertificate(first);
    breakCertificate(third);
    const std::string line = "- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\"";
    // The broken certificates carry the same name, so their lines are equal and only the ids below
    // tell them apart.
    EXPECT_EQ(run(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(result.findings[0].id, first);
    EXPECT_EQ(result.findings[1].id, third);
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());

    // Every check finds anew; the settings rules come first.
    EXPECT_EQ(run().size(), 2u);
    fx.writeSettings({});
    // The emptied settings file brings nine findings more than the run before: 2 + 9 = 11.
    EXPECT_EQ(run().size(), 11u);
    EXPECT_EQ(result.findings[0].id, 0);
    ini = fx.writeSettings(CheckFixture::validSettings(), "other.ini");
    Table &base = fx.db().TableBase;
    // An empty register is no error by itself: with valid settings the check passes.
    while (!base.isEmpty())
        base.deleteRecord();
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(result.passed);
}

TEST_F(CheckCommand, EngineErrorIsPassedOnWithTheRowRestored)
{
    breakCertificate(first);
    // A closed income table makes the check throw, which exercises the way out by exception.
    fx.db().TableDohod.close();
    EXPECT_ANY_THROW(runCheckCommand(fx.db(), ini, fx.host));
    EXPECT_EQ(currentId(), second);
    EXPECT_FALSE(fx.db().TableBase.controlsDisabled());
    EXPECT_EQ(fx.host.statuses.back(), "");
    EXPECT_EQ(fx.host.waitDepth, 0);
}
