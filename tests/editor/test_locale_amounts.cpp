// Amounts typed as a user under Russian regional settings types them: with a comma or a point,
// into the month boxes, the income grid and the tax page's boxes and buttons. The tables always
// get the dBASE form with a point; the boxes, the cells and the board show the regional separator
// (ctest runs this under ru_RU.UTF-8 and C.UTF-8); the tables reopen and the tool dumps them.
#include "EditorFixture.h"

#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ShownNumbers.h"
#include "ToolRun.h"

#include <QLabel>
#include <QTabWidget>

using namespace dv::test;
using dv::ui::DbEdit;

namespace {

struct LocaleAmounts : EditorFixture
{
    /// Types text into a box as the user does: focus, select all, keys, Tab.
    void typeInto(const char *box, const char *typed)
    {
        auto *b = child<DbEdit>(box);
        b->setFocus();
        b->selectAll();
        typeText(b, q(typed));
        QTest::keyClick(b, Qt::Key_Tab);
    }
    QString shownQ(const char *pointText) { return QString::fromStdString(shown(pointText)); }
    /// The table file's bytes after the editor closed with F2 and the tables were closed.
    std::string closeAndRead(const char *file)
    {
        key(Qt::Key_F2);
        EXPECT_FALSE(ed->isVisible());
        fx.close();
        return readBytes(fx.dir() + "/" + file);
    }
    /// The dump of a table by the tool, run under the same locale as the test.
    std::string dump(const char *table)
    {
        const ToolRun r = runTool({"dump", table, "--dir", fx.dir()});
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    }
};

TEST_F(LocaleAmounts, MonthBoxesTakeCommaOrPointAndStoreThePoint)
{
    open();
    ed->pages()->setCurrentIndex(1);
    typeInto("SD1", "4200,5");
    typeInto("SD2", "1234.25");
    typeInto("SD3", "4200");
    typeInto("SD4", "0,07");
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
    EXPECT_EQ(child<DbEdit>("SD1")->text(), shownQ("4200.5"));
    EXPECT_EQ(child<DbEdit>("SD2")->text(), shownQ("1234.25"));
    EXPECT_EQ(child<DbEdit>("SD4")->text(), shownQ("0.07"));

    // The board: "Итого по месяцам" is the third value.
    ed->board().FormActivate();
    EXPECT_EQ(ed->board().valueLabel(2)->text(), shownQ("9634.82"));

    const std::string bytes = closeAndRead("base.dbf");
    for (const char *stored : {"        4200.50", "        1234.25", "        4200.00", "           0.07"})
        EXPECT_NE(bytes.find(stored), std::string::npos) << stored;
    EXPECT_EQ(bytes.find(','), std::string::npos);

    fx.open();
    base().first();
    EXPECT_EQ(base().fieldByName("SD1").asFloat(), 4200.5);
    EXPECT_EQ(base().fieldByName("SD4").asFloat(), 0.07);
    fx.close();
    const std::string csv = dump("base");
    EXPECT_NE(csv.find("4200.50"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("4200,5"), std::string::npos) << csv;
}

TEST_F(LocaleAmounts, KeypadDecimalKeyGivesWhicheverSeparatorTheLayoutSends)
{
    open();
    ed->pages()->setCurrentIndex(1);
    struct Row { const char *box; Qt::Key key; char sent; };
    const Row rows[] = {{"SD5", Qt::Key_Comma, ','}, {"SD6", Qt::Key_Period, '.'}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.box);
        auto *b = child<DbEdit>(r.box);
        b->setFocus();
        b->selectAll();
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2})
            QTest::keyClick(b, k, Qt::KeypadModifier);
        QTest::keyClick(b, r.key, Qt::KeypadModifier, 0);
        QTest::keyClick(b, Qt::Key_5, Qt::KeypadModifier);
        EXPECT_EQ(b->text(), QStringLiteral("12") + QLatin1Char(r.sent) + QStringLiteral("5"));
        QTest::keyClick(b, Qt::Key_Tab);
        EXPECT_EQ(base().fieldByName(r.box).asFloat(), 12.5);
        EXPECT_EQ(b->text(), shownQ("12.5"));
    }
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
}

TEST_F(LocaleAmounts, IncomeGridCellsTakeCommaOrPoint)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    const int sd = grid->columnOfField("SD");
    const char *typed[2] = {"1500,75", "99.5"};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(typed[row]);
        const QModelIndex at = grid->model()->index(row, sd);
        grid->setCurrentIndex(at);
        grid->edit(at);
        QWidget *cell = focused();
        ASSERT_TRUE(cell && grid->isAncestorOf(cell));
        typeText(cell, q(typed[row]));
        QTest::keyClick(cell, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return !grid->isAncestorOf(focused()) || focused() == grid; }));
    }
    EXPECT_TRUE(waitUntil([&] {
        return grid->model()->index(1, sd).data().toString() == shownQ("99.5");
    }));
    EXPECT_EQ(grid->model()->index(0, sd).data().toString(), shownQ("1500.75"));
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);

    ed->board().FormActivate();
    EXPECT_EQ(ed->board().valueLabel(0)->text(), shownQ("1600.25"));

    const std::string bytes = closeAndRead("dohod.DBF");
    EXPECT_NE(bytes.find("        1500.75"), std::string::npos);
    EXPECT_NE(bytes.find("          99.50"), std::string::npos);
    EXPECT_EQ(bytes.find(','), std::string::npos);
    const std::string csv = dump("dohod");
    EXPECT_NE(csv.find("1500.75"), std::string::npos) << csv;
}

TEST_F(LocaleAmounts, TaxPageButtonsWorkOnTypedAmounts)
{
    fx.writeSettings({{"Settings", {{"Calc", "1"}, {"Perc", "13"}}}});
    open();
    ed->pages()->setCurrentIndex(3);
    // The page entry computed the amounts from the lines (one line of 1000).
    EXPECT_EQ(base().fieldByName("SOBCH").asFloat(), 1000);

    typeInto("SOBCH", "50770,64");
    QTest::mouseClick(child<QWidget>("BtnObl"), Qt::LeftButton);
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
    EXPECT_EQ(base().fieldByName("SOBL").asFloat(), 50770.64);
    EXPECT_EQ(child<DbEdit>("SOBL")->text(), shownQ("50770.64"));
    QTest::mouseClick(child<QWidget>("BtnIsch"), Qt::LeftButton);
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
    EXPECT_EQ(base().fieldByName("SISCH").asFloat(), 6600);   // 13 % of 50770.64, whole roubles

    typeInto("KOBCH", "10.5");
    QTest::mouseClick(child<QWidget>("BtnObch"), Qt::LeftButton);
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);

    ed->board().FormActivate();
    // SOBCH + KOBCH + MOBCH as the board's fifth value.
    const double column = base().fieldByName("SOBCH").asFloat() + base().fieldByName("KOBCH").asFloat()
        + base().fieldByName("MOBCH").asFloat();
    EXPECT_EQ(ed->board().valueLabel(4)->text(), dv::generalNumber(column));
    EXPECT_FALSE(ed->board().valueLabel(4)->text().contains(QLatin1Char(shownSeparator() == ',' ? '.' : ',')));

    const std::string bytes = closeAndRead("base.dbf");
    EXPECT_NE(bytes.find("       50770.64"), std::string::npos);
    EXPECT_EQ(bytes.find(','), std::string::npos);
    const std::string csv = dump("base");
    EXPECT_NE(csv.find("50770.64"), std::string::npos) << csv;
}

} // namespace
