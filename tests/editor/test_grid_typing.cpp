// Typing into the data grids as a user does, on a real display with a window manager: the mouse
// and the keys come from the X server (xdotool, a key every 60 ms), and what is checked is what the
// table's file holds afterwards. Every way a cell editor opens, in the two line grids of the
// certificate editor and in a reference book; Ins and typing; Tab, Shift+Tab and Ctrl+Tab.
// Skipped where Xvfb, openbox or xdotool is not installed.
#include "PendingInput.h"
#include "FramedWindow.h"
#include "RealDisplay.h"
#include "XInput.h"

#include <QCursor>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>

using namespace dv;
using namespace dv::test;

namespace {

/// The three grids a user types into.
enum class Grid { Income, Deduction, Book };

const char *gridName(Grid g)
{
    switch (g) {
    case Grid::Income: return "Income";
    case Grid::Deduction: return "Deduction";
    case Grid::Book: return "Book";
    }
    return "";
}

void PrintTo(Grid g, std::ostream *os) { *os << gridName(g); }

/// The editor and the reference book on the display, and what the user does to them.
class GridOnDisplay : public EditorFixture
{
public:
    Grid which = Grid::Income;
    ui::DbGrid *grid = nullptr;
    QWidget *window = nullptr;
    Table *table = nullptr;
    std::vector<int64_t> recs;   ///< the physical record of every row the grid shows

    void SetUp() override
    {
        if (!onRealDisplay() || !XInput::available())
            GTEST_SKIP() << "runs on a display with a window manager (see GridTypingUnderAWindowManager)";
        EditorFixture::SetUp();
    }

    /// Shows the window of the grid, active, and gives the grid the focus on its first cell.
    void show(Grid g)
    {
        which = g;
        if (g == Grid::Book) {
            db().SourceS.setDataSet(&db().TableSDohod);
            spr->state().SprEditing = true;
            spr->setPopupAttached(true);
            window = spr.get();
            grid = spr->grid();
            table = &db().TableSDohod;
        } else {
            window = ed.get();
            grid = child<ui::DbGrid>(g == Grid::Income ? "GridDohod" : "GridVychet");
            table = g == Grid::Income ? &db().TableDohod : &db().TableVychet;
            ed->pages()->setCurrentIndex(g == Grid::Income ? 1 : 2);
        }
        recs.clear();
        for (int r = 0; r < table->recordCount(); ++r) {
            table->setPosition(r);
            recs.push_back(table->recNo());
        }
        table->first();
        ASSERT_TRUE(showActive(window));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kPatienceMs));
        // Framed and placed by the window manager, so that the positions asked for are final.
        ASSERT_TRUE(waitFramed(window));
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 0));   // a click on the typed column moves there
    }

    /// The field typed into per column: the amounts of the line grids, the name of a book row.
    const char *field() const { return which == Grid::Income ? "SD" : which == Grid::Deduction ? "SUM" : "TEXT"; }
    int column() const { return grid->columnOfField(field()); }
    /// The bytes the file holds for the typed "500,10" (the amounts store the point).
    std::string stored(const std::string &typed) const
    {
        if (which == Grid::Book)
            return typed;
        std::string s = typed;
        std::replace(s.begin(), s.end(), ',', '.');
        return s;
    }

    QPoint cellPoint(int row, int col) const
    {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        return grid->viewport()->mapToGlobal(r.center());
    }
    bool clickCell(int row, int col, int clicks = 1) { return XInput::clickAt(cellPoint(row, col), clicks); }
    bool isCurrent(int row, int col) const
    {
        return grid->currentIndex() == grid->model()->index(row, col);
    }
    bool editorOpen() const { return grid->cellEditorOpen(); }
    /// Past the double-click interval: a click now is a click of its own.
    static void pastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 150); }

    /// Closes the window as the user does ("ОК"), which writes what is pending into the file.
    /// After a click on the current cell, whatever a late timer would open opens first.
    void closeWithOk(bool afterLateOpeners = true)
    {
        if (afterLateOpeners)
            pastDoubleClick();
        QWidget *ok = which == Grid::Book ? static_cast<QWidget *>(spr->button2())
                                          : static_cast<QWidget *>(child<QWidget>("BtnClose"));
        ASSERT_TRUE(XInput::click(ok));
        ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }));
    }
    std::string storedAt(int row) { return utf8(storedText(*table, recs.at(size_t(row)), field())); }
    std::string focusName() const
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName().toStdString() : "(none)";
    }
};

// --- every way a cell editor opens ----------------------------------------------------------------

struct Way
{
    const char *name;
    bool inLineGrids;   ///< F2 closes the certificate editor: it opens a cell only in the books
    bool clicksCurrent; ///< clicks the current cell (where the view's own trigger opened late)
    /// Opens the editor of row 0 in the grid's column as the user does and types the text.
    std::function<void(GridOnDisplay &, int col, const QString &text)> openAndType;
};

void PrintTo(const Way &w, std::ostream *os) { *os << w.name; }

class EveryWayTheEditorOpens : public GridOnDisplay, public ::testing::WithParamInterface<std::tuple<Way, Grid>>
{
public:
    void clickCurrentThenType(int col, const QString &text, bool waitFirst)
    {
        ASSERT_TRUE(clickCell(0, col));
        ASSERT_TRUE(waitUntil([&] { return isCurrent(0, col); }));
        pastDoubleClick();
        ASSERT_TRUE(clickCell(0, col));
        if (waitFirst) {
            ASSERT_TRUE(waitUntil([&] { return editorOpen(); }));
        }
        ASSERT_TRUE(XInput::type(text));
    }
    void clickThenKeyThenType(int col, const char *key, const QString &text)
    {
        ASSERT_TRUE(clickCell(0, col));
        ASSERT_TRUE(waitUntil([&] { return isCurrent(0, col); }));
        ASSERT_TRUE(XInput::keys({QString::fromLatin1(key)}));
        ASSERT_TRUE(XInput::type(text));
    }
};

std::vector<Way> ways()
{
    using G = EveryWayTheEditorOpens;
    return {
        // The click on the current cell, and typing at once (the case a user meets most).
        {"ClickOnTheCurrentCellThenTypeAtOnce", true, true,
         [](GridOnDisplay &g, int col, const QString &t) { static_cast<G &>(g).clickCurrentThenType(col, t, false); }},
        {"ClickOnTheCurrentCellWaitThenType", true, true,
         [](GridOnDisplay &g, int col, const QString &t) { static_cast<G &>(g).clickCurrentThenType(col, t, true); }},
        {"DoubleClick", true, false,
         [](GridOnDisplay &g, int col, const QString &t) {
             ASSERT_TRUE(g.clickCell(0, col, 2));
             ASSERT_TRUE(XInput::type(t));
         }},
        {"DoubleClickOnTheCurrentCell", true, true,
         [](GridOnDisplay &g, int col, const QString &t) {
             ASSERT_TRUE(g.clickCell(0, col));
             ASSERT_TRUE(waitUntil([&] { return g.isCurrent(0, col); }));
             GridOnDisplay::pastDoubleClick();
             ASSERT_TRUE(g.clickCell(0, col, 2));
             ASSERT_TRUE(XInput::type(t));
         }},
        {"Enter", true, false,
         [](GridOnDisplay &g, int col, const QString &t) {
             static_cast<G &>(g).clickThenKeyThenType(col, "Return", t);
         }},
        {"F2", false, false,
         [](GridOnDisplay &g, int col, const QString &t) { static_cast<G &>(g).clickThenKeyThenType(col, "F2", t); }},
        // A key on the cell made current by the click just before.
        {"ClickOnAnotherCellThenType", true, false,
         [](GridOnDisplay &g, int col, const QString &t) {
             ASSERT_TRUE(g.clickCell(0, col));
             ASSERT_TRUE(XInput::type(t));
         }},
    };
}

TEST_P(EveryWayTheEditorOpens, KeepsEveryCharacterInTheFile)
{
    const auto &[way, g] = GetParam();
    show(g);
    ASSERT_FALSE(HasFatalFailure());
    const QString typed = QStringLiteral("500,10");
    way.openAndType(*this, column(), typed);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(XInput::keys({QStringLiteral("Return")}));
    ASSERT_TRUE(waitUntil([&] { return !editorOpen(); }));
    closeWithOk(way.clicksCurrent);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(storedAt(0), stored(typed.toStdString()));
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
}

std::vector<std::tuple<Way, Grid>> wayCases()
{
    std::vector<std::tuple<Way, Grid>> cases;
    for (const Way &w : ways())
        for (Grid g : {Grid::Income, Grid::Deduction, Grid::Book})
            if (w.inLineGrids || g == Grid::Book)
                cases.emplace_back(w, g);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Grids, EveryWayTheEditorOpens, ::testing::ValuesIn(wayCases()),
                         [](const ::testing::TestParamInfo<std::tuple<Way, Grid>> &i) {
                             return std::string(std::get<0>(i.param).name) + gridName(std::get<1>(i.param));
                         });

// Text typed into one line and a click on another: each line holds its own text.
class GridLines : public GridOnDisplay, public ::testing::WithParamInterface<Grid>
{
};

TEST_P(GridLines, AClickOnAnotherLineTakesTheNextTextThere)
{
    show(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const int col = column();
    ASSERT_TRUE(clickCell(0, col));
    ASSERT_TRUE(XInput::type(QStringLiteral("1,11")));
    ASSERT_TRUE(waitUntil([&] { return editorOpen(); }));
    ASSERT_TRUE(clickCell(1, col));
    ASSERT_TRUE(waitUntil([&] { return isCurrent(1, col); }));
    ASSERT_TRUE(XInput::type(QStringLiteral("500,10")));
    ASSERT_TRUE(XInput::keys({QStringLiteral("Return")}));
    closeWithOk();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(storedAt(0), stored("1,11"));
    EXPECT_EQ(storedAt(1), stored("500,10"));
}

// Ins on a cell: the new line's first cell has the focus, and what is typed next is its code.
TEST_P(GridLines, InsThenTypingFillsTheNewLine)
{
    show(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    const int rows = table->recordCount();
    ASSERT_TRUE(clickCell(0, column()));
    ASSERT_TRUE(waitUntil([&] { return isCurrent(0, column()); }));
    ASSERT_TRUE(XInput::keys({QStringLiteral("Insert")}));
    ASSERT_TRUE(waitUntil([&] { return table->recordCount() == rows + 1; }));
    const int64_t added = table->recNo();
    const QString code = which == Grid::Deduction ? QStringLiteral("11") : QStringLiteral("1234");
    ASSERT_TRUE(XInput::type(code));
    ASSERT_TRUE(XInput::keys({QStringLiteral("Return")}));
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(table->recNo(), added);
    closeWithOk(false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(utf8(storedText(*table, added, which == Grid::Income ? "KD" : "KOD")), code.toStdString());
    if (which != Grid::Book) {
        EXPECT_EQ(storedText(*table, added, "ID"), storedText(base(), base().recNo(), "ID"));
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, GridLines, ::testing::Values(Grid::Income, Grid::Deduction, Grid::Book),
                         [](const ::testing::TestParamInfo<Grid> &i) { return std::string(gridName(i.param)); });

// --- Tab, Shift+Tab and Ctrl+Tab ---------------------------------------------------------------

struct TabCase
{
    const char *name;
    Grid grid;
    int row, col;        ///< the cell clicked first; -1: the last row or column
    const char *typed;   ///< typed into that cell before the key (opens its editor); "" for none
    const char *key;
    std::string where;   ///< "cell ROW,COLUMN" in the grid, or the object name of the control
};

void PrintTo(const TabCase &c, std::ostream *os) { *os << c.name; }

class TabKeys : public GridOnDisplay, public ::testing::WithParamInterface<TabCase>
{
public:
    std::string focusPlace() const
    {
        QWidget *f = QApplication::focusWidget();
        if (f && (f == grid || grid->isAncestorOf(f)))   // the grid or a cell editor in it
            return "cell " + std::to_string(grid->currentIndex().row()) + "," + std::to_string(grid->currentIndex().column());
        return f ? f->objectName().toStdString() : "(none)";
    }
};

TEST_P(TabKeys, MoveCellByCellAndLeaveAtTheEnd)
{
    const TabCase &c = GetParam();
    show(c.grid);
    ASSERT_FALSE(HasFatalFailure());
    const int lastRow = grid->model()->rowCount() - 1, lastCol = grid->model()->columnCount() - 1;
    const int row = c.row < 0 ? lastRow : c.row, col = c.col < 0 ? lastCol : c.col;
    ASSERT_TRUE(clickCell(row, col));
    ASSERT_TRUE(waitUntil([&] { return isCurrent(row, col); }));
    if (*c.typed) {
        ASSERT_TRUE(XInput::type(QString::fromLatin1(c.typed)));
        ASSERT_TRUE(waitUntil([&] { return grid->hasPendingCell(); }));
    }
    ASSERT_TRUE(XInput::keys({QString::fromLatin1(c.key)}));
    std::string where = c.where;
    for (auto [from, to] : {std::pair<const char *, int>{"LASTROW", lastRow}, {"LASTCOL", lastCol}})
        if (const auto at = where.find(from); at != std::string::npos)
            where.replace(at, std::strlen(from), std::to_string(to));
    EXPECT_TRUE(waitUntil([&] { return focusPlace() == where; })) << focusPlace();
    if (*c.typed) {
        EXPECT_FALSE(grid->cellEditorOpen() && grid->hasPendingCell());
        closeWithOk(false);
        ASSERT_FALSE(HasFatalFailure());
        table->setPosition(row);
        const std::string field = table->fieldDef(grid->gridModel()->fieldIndex(col)).name;
        EXPECT_EQ(storedText(*table, table->recNo(), field.c_str()), stored(c.typed));
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, TabKeys, ::testing::ValuesIn(std::vector<TabCase>{
    {"TabToTheNextCell", Grid::Income, 0, 0, "", "Tab", "cell 0,1"},
    {"TabFromTheLastColumnToTheNextLine", Grid::Income, 0, -1, "", "Tab", "cell 1,0"},
    {"ShiftTabBackToTheLineBefore", Grid::Income, 1, 0, "", "shift+Tab", "cell 0,LASTCOL"},
    {"TabFromAnEditorToTheNextCell", Grid::Income, 0, 1, "7,25", "Tab", "cell 0,2"},
    {"TabFromTheLastCellLeavesTheGrid", Grid::Income, -1, -1, "", "Tab", "SD1"},
    {"TabFromTheLastCellsEditorLeavesTheGrid", Grid::Income, -1, -1, "7,25", "Tab", "SD1"},
    {"ShiftTabFromTheFirstCellLeavesBackwards", Grid::Income, 0, 0, "", "shift+Tab", "P12"},
    {"CtrlTabLeavesTheGrid", Grid::Income, 0, 1, "", "ctrl+Tab", "SD1"},
    {"CtrlTabFromAnEditorLeavesTheGrid", Grid::Income, 0, 1, "7,25", "ctrl+Tab", "SD1"},
    {"DeductionTabFromTheLastCell", Grid::Deduction, -1, -1, "", "Tab", "NAIM"},
    {"DeductionCtrlTab", Grid::Deduction, 0, 0, "", "ctrl+Tab", "NAIM"},
    {"BookTabFromTheLastCell", Grid::Book, -1, -1, "", "Tab", "Button2"},
    {"BookCtrlTabFromAnEditor", Grid::Book, 0, 1, "ABC", "ctrl+Tab", "Button2"},
}), [](const ::testing::TestParamInfo<TabCase> &i) { return std::string(i.param.name); });

// The drivers: the tests above on Xvfb with openbox.
TEST(GridTypingUnderAWindowManager, EveryWayTheEditorOpensInsAndTab)
{
    if (!XInput::available())
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    EXPECT_EQ(display.runTest("Grids/*"), 0) << display.output();
}

} // namespace
