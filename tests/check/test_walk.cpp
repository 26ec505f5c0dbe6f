// The walk over the certificates table: order, marks, the line filters, what the check leaves
// behind and what it tells the register window.
#include "CheckFixture.h"

#include "data/DbError.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Keeps the order of the findings and repeats an ID for each finding on the same certificate, so
// comparing with a list checks order and count together.
std::vector<long long> idsOf(const CheckResult &r)
{
    std::vector<long long> out;
    for (const Finding &f : r.findings)
        out.push_back(f.id);
    return out;
}

} // namespace

TEST(CheckWalk, FollowsTheRegistersOrder)
{
    CheckFixture fx;
    // The rows go in as c, a, b, an order that neither index gives: NSPRAV 3, 1, 2 sorts to a, b,
    // c and the surnames sort to c, b, a. The empty STATUS gives each certificate exactly one
    // finding, so each shows up once in the result.
    const long long c = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "3"}, {"LNAME", "АРБУЗОВ"}, {"STATUS", ""}}));
    const long long a = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "1"}, {"LNAME", "ВАСИЛЬЕВ"}, {"STATUS", ""}}));
    const long long b = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}, {"STATUS", ""}}));

    fx.db().TableBase.setIndexName("NSPRAV");
    EXPECT_EQ(idsOf(fx.run()), (std::vector<long long>{a, b, c}));
    fx.db().TableBase.setIndexName("NAME");
    const CheckResult byName = fx.run();
    EXPECT_EQ(idsOf(byName), (std::vector<long long>{c, b, a}));
    // Stops the test here on a wrong count, before findings[0] is read.
    ASSERT_EQ(byName.findings.size(), 3u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(utf8(byName.findings[0].line).rfind("- АРБУЗОВ ИВАН СЕРГЕЕВИЧ: ", 0), 0u);
}

TEST(CheckWalk, OnlyMarkedCertificatesAndTheirOwnLines)
{
    CheckFixture fx;
    const auto wrongLine = [&fx](long long id) { fx.addIncome(id, "9999", "100", "", ""); };
    const Fields balanced = {{"SD1", "100"}, {"SOBCH", "100"}};
    const long long marked1 = fx.addCertificate(CheckFixture::certificate(balanced));
    wrongLine(marked1);
    // Carries two faults, the empty STATUS and the wrong line, so a visit to it would add
    // findings.
    const long long unmarked = fx.addCertificate(CheckFixture::certificate({{"MARK", ""}, {"STATUS", ""}}));
    wrongLine(unmarked);
    const long long otherMark = fx.addCertificate(CheckFixture::certificate({{"MARK", "V"}, {"STATUS", ""}}));
    const long long clean = fx.addCertificate(CheckFixture::validCertificate());
    wrongLine(999);                                // a line whose certificate does not exist
    fx.addDeduction(999, "99", "1");
    const long long marked2 = fx.addCertificate(CheckFixture::certificate(balanced));
    wrongLine(marked2);
    fx.addDeduction(marked2, "99", "5");
    (void)otherMark;
    (void)clean;

    const CheckResult r = fx.run();
    // Counts marked1, clean and marked2. A certificate counts even when it has no findings, while
    // the mark "V" does not count.
    EXPECT_EQ(r.marked, 3);
    // Income code 9999 gives R21 and deduction code 99 gives R30. marked1 has only the income
    // line, marked2 has both, and the lines under ID 999 add nothing.
    EXPECT_EQ(rulesOf(r), (std::vector<std::string>{"R21", "R21", "R30"}));
    EXPECT_EQ(idsOf(r), (std::vector<long long>{marked1, marked2, marked2}));

    // The walk leaves the certificates table at its end and the lines of the last marked one.
    EXPECT_TRUE(fx.db().TableBase.eof());
    EXPECT_EQ(fx.db().TableDohod.filter(), Database::idFilter(marked2));
    EXPECT_EQ(fx.db().TableVychet.filter(), Database::idFilter(marked2));
    // The filter text alone does not show that the filter is switched on.
    EXPECT_TRUE(fx.db().TableDohod.filtered());
}

TEST(CheckWalk, EmptyTableAndNoMarkedCertificatePass)
{
    CheckFixture fx;
    CheckResult r = fx.run();
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.marked, 0);

    // The empty LNAME would be a finding on a marked certificate, so passing shows that the row
    // was skipped.
    fx.addCertificate(CheckFixture::certificate({{"MARK", ""}, {"LNAME", ""}}));
    r = fx.run();
    EXPECT_TRUE(r.passed);
    EXPECT_EQ(r.marked, 0);
}

TEST(CheckWalk, StatusWaitCursorAndQuietTables)
{
    std::vector<std::pair<const char *, DataEvent>> events;    // outlives the tables' last words
    CheckFixture fx;
    const long long id = fx.addCertificate(CheckFixture::certificate({{"SD1", "100"}, {"SOBCH", "100"}}));
    fx.addIncome(id, "2000", "100", "", "");
    fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}}));
    Database &db = fx.db();
    // Attached, like the moves below, before anyone subscribes, so none of this lands in events.
    db.SourceS.setDataSet(&db.TableSAdr);
    db.TableBase.first();
    db.filterLines();
    db.TableSAdr.last();
    const int64_t sadrRow = db.TableSAdr.recNo();

    // The inner lambda copies the name pointer because the parameter is gone once listen returns.
    // The pointers kept in events stay valid because they point to string literals.
    auto listen = [&events](DataSource &s, const char *name) {
        return s.subscribe([&events, name](DataEvent e, const Field *) { events.push_back({name, e}); });
    };
    const Subscription heard[] = {listen(db.SourceBase, "base"), listen(db.SourceDohod, "dohod"),
                                  listen(db.SourceVychet, "vychet"), listen(db.SourceS, "sadr")};

    db.TableBase.disableControls();    // as both callers do
    const CheckResult r = fx.run();
    // The findings may be empty even when the check fails, so the message looks before it indexes.
    EXPECT_TRUE(r.passed) << (r.findings.empty() ? "" : utf8(r.findings[0].line));

    EXPECT_EQ(fx.host.statuses, (std::vector<std::string>{"Проверка данных . . .", ""}));
    EXPECT_EQ(fx.host.waitCalls, 1);
    EXPECT_EQ(fx.host.waitDepth, 0);
    // While the check ran, no table told its controls of a move; the line and reference tables
    // announce their new contents once at the end, the certificates table not before the caller
    // resumes it.
    for (const auto &[name, e] : events) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e, DataEvent::DataSetChange);
        EXPECT_STRNE(name, "base");
    }
    // At most one event for each of dohod, vychet and sadr.
    EXPECT_LE(events.size(), 3u);
    for (Table *t : {&db.TableDohod, &db.TableVychet, &db.TableSAdr, &db.TableSDoc})
        EXPECT_FALSE(t->controlsDisabled());
    // The check must undo only its own disabling: the caller's, made before the run, still holds.
    EXPECT_TRUE(db.TableBase.controlsDisabled());
    db.TableBase.enableControls();
    // The reference book is where it was.
    EXPECT_EQ(db.TableSAdr.recNo(), sadrRow);
}

TEST(CheckWalk, EngineErrorStillClearsTheStatusAndResumesTheTables)
{
    CheckFixture fx;
    fx.addCertificate(CheckFixture::certificate({{"DOCUM", "99"}}));
    // With the income table closed the check throws, and the assertions below look at what it
    // cleans up on the way out.
    fx.db().TableDohod.close();
    EXPECT_THROW(fx.run(), DbError);
    EXPECT_EQ(fx.host.statuses.back(), "");
    EXPECT_EQ(fx.host.waitDepth, 0);
    // Nobody disabled TableBase before this run, so here it too must end up enabled, unlike in the
    // test above.
    for (Table *t : fx.db().all())
        EXPECT_FALSE(t->controlsDisabled()) << t->schema().fileName;
}
