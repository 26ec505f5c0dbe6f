// A failed running-sum pass of the tax page (a line that cannot be written) leaves the stored
// amounts as they were, also with "Calc" on, and every table in Browse.
#include "PendingInput.h"

#include "FileSizeLimit.h"

#include <filesystem>

using namespace dv;
using namespace dv::test;

namespace {

class TaxPageFailure : public PendingEditor
{
protected:
    const char *const amounts[12] = {"SOBCH", "KOBCH", "MOBCH", "SOBL", "KOBL", "MOBL",
                                     "SISCH", "KISCH", "MISCH", "SUD", "KUD", "MUD"};
    std::vector<std::string> before;

    /// Certificate 1 with amounts stored, "Calc" on, and dohod.DBF larger than base.dbf (so
    /// that a limit at its size stops a new line and nothing else).
    void SetUp() override
    {
        PendingEditor::SetUp();
        for (int i = 0; i < 400; ++i)
            fx.addIncome(id3, "1010", "100", "", "");
        fx.writeSettings({{"Settings", {{"Perc", "13"}, {"Calc", "1"}}}});
        base().first();
        base().edit();
        for (const char *f : amounts)
            base().fieldByName(f).setAsString("777");
        base().post();
        db().filterLines();
        for (const char *f : amounts)
            before.push_back(storedText(base(), base().recNo(), f));
    }
    void expectAmountsAsBefore()
    {
        for (size_t i = 0; i < 12; ++i)
            EXPECT_EQ(storedText(base(), base().recNo(), amounts[i]), before[i]) << amounts[i];
    }
    void expectAllBrowse()
    {
        for (Table *t : db().all())
            EXPECT_EQ(t->state(), TableState::Browse) << t->tableName();
    }
};

TEST_F(TaxPageFailure, AFailedLineWriteWritesNoZeros)
{
    open();
    ed->pages()->setCurrentIndex(1);
    db().TableDohod.append();   // a line being added, written when the page computes
    db().TableDohod.fieldByName("KD").setAsString("1010");
    db().TableDohod.fieldByName("SD").setAsString("50000");
    const auto dohodSize = std::filesystem::file_size(db().TableDohod.filePath());
    ASSERT_LT(std::filesystem::file_size(base().filePath()) + 4096, dohodSize);
    {
        FileSizeLimit full(dohodSize);
        ed->pages()->setCurrentIndex(3);
    }
    EXPECT_GE(dialogs.count(DialogKind::Error), 1);
    expectAmountsAsBefore();
    expectAllBrowse();
    EXPECT_EQ(db().TableDohod.filter(), Database::idFilter(id1));
    // The column steps refuse until the lines are summed again, rather than write zeros.
    dialogs.clear();
    click("BtnDoh");
    EXPECT_GE(dialogs.count(DialogKind::Error), 1);
    expectAmountsAsBefore();
    expectAllBrowse();
}

} // namespace
