// The rules of one certificate (the editor's strip) against the check of the whole folder, and
// what the one-certificate run leaves alone: cursors, notifications, pending edits.
#include "CheckFixture.h"
#include "FaultyFolder.h"
#include "check/RuleTargets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace dv;
using namespace dv::test;

namespace {

long long currentId(Database &db) { return std::llround(db.TableBase.fieldByName("ID").asFloat()); }

} // namespace

TEST(CertificateRules, EqualTheFolderCheckForEveryCertificate)
{
    CheckFixture fx;
    addFaultyCertificates(fx, 300);
    const CheckResult folder = fx.run();
    std::map<long long, std::vector<Finding>> byCertificate;
    std::set<std::string> rulesSeen;
    for (const Finding &f : folder.findings)
        if (f.id != 0) {
            byCertificate[f.id].push_back(f);
            rulesSeen.insert(f.rule);
        }
    // The folder is worth comparing on: most rules fire somewhere, and some certificates pass.
    EXPECT_GE(rulesSeen.size(), 35u);
    EXPECT_LT(byCertificate.size(), 300u);

    Database &db = fx.db();
    int compared = 0;
    for (db.TableBase.first(); !db.TableBase.eof(); db.TableBase.next()) {
        db.filterLines();   // as the register does on every move
        const long long id = currentId(db);
        SCOPED_TRACE("certificate " + std::to_string(id));
        const auto one = CheckCertificate(db);
        ASSERT_TRUE(one.has_value());
        EXPECT_EQ(described(*one), described(byCertificate[id]));
        for (const Finding &f : *one)
            EXPECT_EQ(f.id, id);
        ++compared;
    }
    EXPECT_EQ(compared, 300);
}

TEST(CertificateRules, ItemsNameTheLineAndTheMonth)
{
    CheckFixture fx;
    const long long id = fx.addCertificate(CheckFixture::certificate(
        {{"P3", "0"}, {"SD3", "500"}, {"SD1", "-400"}, {"SOBCH", "100"}}));
    fx.addIncome(id, "1010", "100", "", "");
    fx.addIncome(id, "9999", "", "", "");
    fx.addDeduction(id, "", "");
    fx.addDeduction(id, "01", "");
    const CheckResult r = fx.run();
    std::vector<std::pair<std::string, int>> got;
    for (const Finding &f : r.findings)
        got.emplace_back(f.rule, f.item);
    const std::vector<std::pair<std::string, int>> expected = {
        {"R21", 1}, {"R23", 1}, {"R28", 2}, {"R31", 1}};
    EXPECT_EQ(got, expected);
}

TEST(CertificateRules, LeaveCursorsNotificationsAndEditsAlone)
{
    CheckFixture fx;
    const long long id = fx.addCertificate(CheckFixture::certificate({{"SD1", "300"}, {"SOBCH", "300"}}));
    for (int i = 0; i < 3; ++i)
        fx.addIncome(id, "1010", "100", "", "");
    fx.addDeduction(id, "01", "400");
    fx.addDeduction(id, "02", "400");
    Database &db = fx.db();
    db.TableBase.first();
    db.filterLines();
    db.TableDohod.setPosition(1);
    db.TableVychet.setPosition(1);
    db.TableSAdr.last();
    db.SourceS.setDataSet(&db.TableSAdr);

    int heard = 0;
    std::vector<Subscription> subscriptions;
    for (DataSource *s : {&db.SourceDohod, &db.SourceVychet, &db.SourceS})
        subscriptions.push_back(s->subscribe([&heard](DataEvent, const Field *) { ++heard; }));

    // An edit of the certificate under way is read as it stands and stays pending.
    db.TableBase.edit();
    db.TableBase.fieldByName("STREET").setAsString(test::cp("ЛЕСНАЯ"));
    heard = 0;
    auto found = CheckCertificate(db);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(described(*found).size(), 1u);
    EXPECT_EQ(found->at(0).rule, "R13");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(db.TableDohod.position(), 1);
    EXPECT_EQ(db.TableVychet.position(), 1);
    EXPECT_EQ(db.TableSAdr.position(), db.TableSAdr.recordCount() - 1);
    EXPECT_EQ(db.TableBase.state(), TableState::Edit);
    db.TableBase.cancel();

    // A line being edited is read as its edit stands and stays in Edit with it: nothing is
    // posted, nothing is heard, the grid's line stays current.
    db.TableDohod.edit();
    db.TableDohod.fieldByName("KD").setAsString("9999");
    heard = 0;
    found = CheckCertificate(db);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->at(0).rule, "R21");
    EXPECT_EQ(found->at(0).item, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(db.TableDohod.state(), TableState::Edit);
    EXPECT_EQ(db.TableDohod.position(), 1);
    EXPECT_EQ(db.TableDohod.fieldByName("KD").asString(), "9999");
    // Given up, the stored line is what the rules read: it was never written.
    db.TableDohod.cancel();
    found = CheckCertificate(db);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty()) << ::testing::PrintToString(described(*found));
    // A line being inserted would have to be posted to walk its table: nothing is run.
    db.TableDohod.append();
    db.TableDohod.fieldByName("KD").setAsString("9999");
    EXPECT_FALSE(CheckCertificate(db).has_value());
    EXPECT_EQ(db.TableDohod.state(), TableState::Insert);
    db.TableDohod.cancel();
    db.TableDohod.setPosition(1);

    db.TableDohod.edit();
    db.TableDohod.fieldByName("KD").setAsString("9999");
    db.TableDohod.post();
    found = CheckCertificate(db);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->at(0).rule, "R21");
    EXPECT_EQ(found->at(0).item, 1);
}

TEST(CertificateRules, EmptyRegisterGivesNothing)
{
    CheckFixture fx;
    const auto found = CheckCertificate(fx.db());
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
}

TEST(RuleTargets, EveryRuleHasAPlaceAndANameThatLeadsBack)
{
    for (int i = 0; i <= int(kLastRule); ++i) {
        const Rule rule = Rule(i);
        SCOPED_TRACE(ruleName(rule));
        EXPECT_EQ(ruleNamed(ruleName(rule)), rule);
        const RuleTarget &t = ruleTarget(rule);
        ASSERT_NE(t.field, nullptr);
        EXPECT_EQ(t.kind == TargetKind::Settings, i <= int(Rule::S14));
    }
    EXPECT_FALSE(ruleNamed("R44").has_value());
    EXPECT_FALSE(ruleNamed("S15").has_value());
    EXPECT_FALSE(ruleNamed("").has_value());
}
