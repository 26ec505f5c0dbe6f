// The income grid while amounts are typed down a column.
#include "EditorFixture.h"

#include "ui/DbGrid.h"

using namespace dv::test;

namespace {

// A user types amounts down the column "Сумма дохода": each line posted on the way down must
// leave the cursor in that column, or the next amount lands in the code column.
TEST_F(EditorFixture, IncomeGridStaysInItsColumnGoingDown)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    const int sd = grid->columnOfField("SD");
    grid->setCurrentIndex(grid->model()->index(0, sd));
    grid->edit(grid->currentIndex());
    QWidget *cell = focused();
    ASSERT_TRUE(cell && grid->isAncestorOf(cell));
    QTest::keyClicks(cell, QStringLiteral("700"));
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return focused() == grid; }));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(db().TableDohod.position(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), sd);
    db().TableDohod.first();
    EXPECT_EQ(db().TableDohod.fieldByName("SD").asFloat(), 700);
}

} // namespace
