// Deleting a certificate and renumbering them without a window: which rows go, which row is
// current afterwards, and the numbers in name order.
#include "Fixture.h"
#include "RecordingHost.h"

#include "commands/DeleteCertificate.h"
#include "commands/RenumberCertificates.h"
#include "data/FolderTransaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace dv::test {

namespace {

// Deletes and renumbers certificates in real tables of a temporary folder and reads the tables
// back to see the effect. Numbers are rounded to integers for comparison, and lines are counted
// past the table's filter, so any left behind under a deleted ID would still be found. The
// commands start from the state of the Database, which is why the tests set the row, the line
// filters or the index first.
long long whole(Table &t, const char *field)
{
    return std::llround(t.fieldByName(field).asFloat());
}

/// Rows of a line table carrying the ID, whatever the table's filter.
size_t linesOf(Table &t, long long id)
{
    std::vector<uint32_t> rows;
    t.recordsWithValue(t.schema().fieldIndex("ID"), double(id), rows);
    return rows.size();
}

} // namespace

TEST(DeleteCertificate, TheCurrentRowGoesWithItsLinesAndTheNextBecomesCurrent)
{
    Fixture fx;
    Database &db = fx.db();
    const long long first = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    const long long second = fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "ПЕТРОВ"}});
    for (long long id : {first, second}) {
        fx.addIncome(id, "1010", "100", "", "");
        fx.addIncome(id, "1010", "200", "", "");
        fx.addDeduction(id, "01", "50");
    }
    // Adding left the second certificate current, so the first is made current here, and the line
    // filters are set to it next.
    db.TableBase.first();
    db.filterLines();
    const DeletedCertificate r = deleteCertificate(db, fx.dir());
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.begun);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(db.TableBase.recordCount(), 1);
    EXPECT_EQ(whole(db.TableBase, "ID"), second);
    EXPECT_EQ(linesOf(db.TableDohod, first), 0u);
    EXPECT_EQ(linesOf(db.TableVychet, first), 0u);
    EXPECT_EQ(linesOf(db.TableDohod, second), 2u);
    EXPECT_EQ(linesOf(db.TableVychet, second), 1u);
    EXPECT_EQ(db.TableDohod.filter(), Database::idFilter(second));
    // Counted through the filter this time: it must let the lines of the new current certificate
    // through.
    EXPECT_EQ(db.TableDohod.recordCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(transactionRecordPath(fx.dir())));

    // The last one leaves an empty register whose line filters hold the ID 0.
    EXPECT_TRUE(deleteCertificate(db, fx.dir()).done);
    EXPECT_TRUE(db.TableBase.isEmpty());
    EXPECT_EQ(db.TableDohod.filter(), Database::idFilter(0));
    EXPECT_EQ(linesOf(db.TableDohod, second), 0u);
}

TEST(RenumberCertificates, NumbersFollowTheNameOrderAndGapsGo)
{
    Fixture fx;
    Database &db = fx.db();
    // Two certificates share the number 9 and the third has 40, so a duplicate and a gap both have
    // to turn into 1, 2, 3. They are added out of name order as well.
    fx.addCertificate({{"NSPRAV", "9"}, {"LNAME", "ЯКОВЛЕВ"}});
    fx.addCertificate({{"NSPRAV", "9"}, {"LNAME", "АНДРЕЕВ"}, {"MARK", "Ц"}});
    fx.addCertificate({{"NSPRAV", "40"}, {"LNAME", "БОРИСОВ"}});
    // Starts from another index, so that NAME afterwards is the command's doing.
    db.TableBase.setIndexName("NSPRAV");
    RecordingHost host;
    const CommandResult r = renumberCertificates(db, host);
    EXPECT_TRUE(r.done);
    EXPECT_TRUE(r.messages.empty());
    Table &base = db.TableBase;
    EXPECT_EQ(base.indexName(), "NAME");
    // Read before the loop below moves the row.
    EXPECT_EQ(whole(base, "NSPRAV"), 1);   // on the first row
    std::vector<std::pair<std::string, long long>> rows;
    for (base.first(); !base.eof(); base.next())
        rows.emplace_back(utf8(base.fieldByName("LNAME").asString()), whole(base, "NSPRAV"));
    const std::vector<std::pair<std::string, long long>> expected = {
        {"АНДРЕЕВ", 1}, {"БОРИСОВ", 2}, {"ЯКОВЛЕВ", 3}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"Упорядочивание по ФИО . . .", ""}));
    EXPECT_EQ(host.waitDepth, 0);
    EXPECT_EQ(host.waitCalls, 1);
}

} // namespace dv::test
