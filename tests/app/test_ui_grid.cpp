// The data grid over a real table: the cursor and the grid follow each other, title buttons,
// sort markers, editing through the Field API with cell key filters and the ellipsis button.
#include "ui/DbGrid.h"
#include "Fixture.h"
#include "GuiApp.h"
#include "ui/Icons.h"
#include "ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

class UiGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        const char *names[] = {"ПЕТРОВ", "АНДРЕЕВ", "СИДОРОВ", "БОРИСОВ"};
        int n = 1;
        for (const char *name : names)
            fx.addCertificate({{"NSPRAV", std::to_string(n++)}, {"LNAME", name}});
        base().first();
        grid.setObjectName(QStringLiteral("Grid"));
        grid.setSource(&fx.db().SourceBase, {{"MARK", q(" "), 14}, {"NSPRAV", q("Спр. №"), 61},
                                             {"LNAME", q("Фамилия"), 152}});
        tester = std::make_unique<QAbstractItemModelTester>(
            grid.gridModel(), QAbstractItemModelTester::FailureReportingMode::Warning);
        grid.resize(400, 300);
    }
    Table &base() { return fx.db().TableBase; }
    QString cell(int row, int col) { return grid.model()->index(row, col).data().toString(); }

    GuiAppInit app;
    Fixture fx;
    ScriptedDialogs dialogs;
    ui::DbGrid grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(UiGrid, SuspendedWalkWithItsOwnFilterLeavesTheShownRowsAlone)
{
    // A print switches the mark filter on with the display suspended: a repaint meanwhile must
    // not show the filtered rows (the unmarked certificates would seem gone).
    base().first();
    base().edit();
    base().fieldByName("MARK").setAsString("\xD6");   // ПЕТРОВ marked
    base().post();
    const QStringList before{cell(0, 2), cell(1, 2), cell(2, 2), cell(3, 2)};
    base().disableControls();
    base().setFilter("MARK='\xD6'");
    base().setFiltered(true);
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ((QStringList{cell(0, 2), cell(1, 2), cell(2, 2), cell(3, 2)}), before);
    base().setFiltered(false);
    base().enableControls();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(cell(1, 2), q("АНДРЕЕВ"));
}

TEST_F(UiGrid, CursorAndGridFollowEachOther)
{
    ASSERT_TRUE(showActive(&grid));
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(cell(1, 2), q("АНДРЕЕВ"));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    base().setPosition(2);
    EXPECT_EQ(grid.currentIndex().row(), 2);

    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(base().position(), 3);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(base().position(), 0);

    // A new order resets the rows; the current row stays current.
    base().setPosition(1);
    base().setIndexName("NAME");
    EXPECT_EQ(cell(0, 2), q("АНДРЕЕВ"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.gridModel()->headerData(0, Qt::Vertical, Qt::DecorationRole).isNull(), false);
    EXPECT_TRUE(grid.gridModel()->headerData(1, Qt::Vertical, Qt::DecorationRole).isNull());
}

TEST_F(UiGrid, TitlesClickAndShowSortMarkers)
{
    ASSERT_TRUE(showActive(&grid));
    QSignalSpy titles(&grid, &ui::DbGrid::titleClicked);
    grid.setSortMarker([this](int column) { return column == 1 && base().indexName() == "NSPRAV"; });
    QHeaderView *h = grid.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles.at(0).at(0).toInt(), 2);
    auto marked = [&](int c) { return !grid.model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).isNull(); };
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    base().setIndexName("NAME");
    EXPECT_FALSE(marked(1));
    EXPECT_EQ(grid.columnWidth(2), 152);
}

TEST_F(UiGrid, KeyHookComesFirst)
{
    ASSERT_TRUE(showActive(&grid));
    int spaces = 0;
    grid.setKeyHook([&](QKeyEvent *e) {
        if (e->key() != Qt::Key_Space)
            return false;
        ++spaces;
        return true;
    });
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Space);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(spaces, 1);
    EXPECT_EQ(base().position(), 1);
}

TEST_F(UiGrid, EditableGridWritesThroughTheFieldsWithCellFilters)
{
    grid.setEditable(true);
    grid.setColumnKeyFilter(1, ui::KeyFilter::isDigit);
    grid.setEllipsisColumn(2);
    ASSERT_TRUE(showActive(&grid));
    BeepCounter beeps;

    grid.setCurrentIndex(grid.model()->index(1, 1));
    grid.setFocus();
    typeText(&grid, q("7"));   // the first key opens the cell editor and goes into it
    ASSERT_NE(QApplication::focusWidget(), &grid);
    typeText(QApplication::focusWidget(), q("x2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return base().fieldByName("NSPRAV").asInteger() == 72; }, 10000)) << base().fieldByName("NSPRAV").asInteger();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(base().state(), TableState::Edit);
    QTest::keyClick(&grid, Qt::Key_Down);   // moving posts
    EXPECT_EQ(base().state(), TableState::Browse);
    EXPECT_EQ(cell(3, 1), q("72"));   // the post moved it to its place in number order

    // The ellipsis commits the cell and tells which column asked.
    QSignalSpy buttons(&grid, &ui::DbGrid::editButtonClicked);
    grid.setCurrentIndex(grid.model()->index(2, 2));
    grid.edit(grid.currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->actions().size(), 1);
    editor->actions().first()->trigger();
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), 2);

    // A value the engine refuses is reported and not taken.
    dialogs.clear();
    EXPECT_FALSE(grid.model()->setData(grid.model()->index(0, 1), q("123456789012")));
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1);
}

TEST(UiGridScroll, PostingTheCurrentRowKeepsTheViewWhereItWas)
{
    GuiAppInit app;
    Fixture fx;
    for (int i = 1; i <= 200; ++i)
        fx.addCertificate({{"NSPRAV", std::to_string(i)}, {"LNAME", "Ф" + std::to_string(i)}});
    ui::DbGrid grid;
    grid.setSource(&fx.db().SourceBase, {{"NSPRAV", QStringLiteral("№"), 60}, {"LNAME", QStringLiteral("Ф"), 100}});
    grid.resize(300, 300);
    ASSERT_TRUE(showActive(&grid));
    Table &t = fx.db().TableBase;
    t.setPosition(120);
    const int scrolled = grid.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const int inView = grid.rowAt(grid.viewport()->height() / 2);
    ASSERT_NE(inView, 120);
    t.setPosition(inView);
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);
    t.edit();
    t.fieldByName("MARK").setAsString("\xD6");
    t.post();
    QApplication::processEvents();
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(grid.currentIndex().row(), inView);
}

