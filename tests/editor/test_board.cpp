// The totals board: its five values, refreshed on activation, the grids' lines kept, its keys
// and its position.
#include "EditorFixture.h"

#include "ui/DbGrid.h"
#include "ShownNumbers.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTabWidget>

using namespace dv::test;

namespace {

struct EditorBoard : EditorFixture
{
    dv::TFormTbl &board() { return ed->board(); }
    QStringList values()
    {
        QStringList v;
        for (int r = 0; r < 5; ++r)
            v << board().valueLabel(r)->text();
        return v;
    }
    void setAmounts(dv::Table &t, const Fields &f)
    {
        t.edit();
        for (const auto &[name, value] : f)
            t.fieldByName(name).setAsString(value);
        t.post();
    }
};

TEST_F(EditorBoard, FiveValues)
{
    // Certificate 1: lines 1000 and blank; deductions blank.
    setAmounts(base(), {{"SD1", "100"}, {"SD2", "50.25"}, {"SD12", "0.1"}, {"SOBCH", "10"},
                        {"KOBCH", "20.5"}, {"MOBCH", "0.25"}});
    db().TableDohod.last();
    setAmounts(db().TableDohod, {{"SD", "200.5"}, {"SS", "100.75"}});
    db().TableVychet.first();
    setAmounts(db().TableVychet, {{"SUM", "300"}});
    db().TableVychet.last();
    setAmounts(db().TableVychet, {{"SUM", "0.01"}});
    board().FormActivate();
    // The regional decimal separator, as in the editor's boxes: the comma under Russian settings.
    EXPECT_EQ(values(), (QStringList{q(shown("1200.5").c_str()), q(shown("100.75").c_str()), q(shown("150.35").c_str()),
                                     q(shown("300.01").c_str()), q(shown("30.75").c_str())}));

    // A certificate whose lines and amounts are all empty shows 0 everywhere.
    base().last();
    db().filterLines();
    setAmounts(db().TableDohod, {{"SD", ""}});
    board().FormActivate();
    EXPECT_EQ(values(), (QStringList{q("0"), q("0"), q("0"), q("0"), q("0")}));
}

TEST_F(EditorBoard, RefreshedOnActivationKeepingTheGridLine)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 1));
    ASSERT_EQ(db().TableDohod.position(), 1);

    key(Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board(), 15000));
    EXPECT_TRUE(board().isVisible());
    EXPECT_EQ(values().value(0), q("1000"));
    EXPECT_EQ(db().TableDohod.position(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);

    // A change in the editor shows only at the next activation, posted by it; a pending change
    // of the certificate, whose post makes the register re-filter the lines, moves no line either.
    db().TableDohod.edit();
    db().TableDohod.fieldByName("SD").setAsString("5");
    base().edit();
    base().fieldByName("SD1").setAsString("7");
    ed->activateWindow();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == ed->windowHandle(); }));
    EXPECT_EQ(values().value(0), q("1000"));
    board().activateWindow();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == board().windowHandle(); }));
    EXPECT_EQ(values().value(0), q("1005"));
    EXPECT_EQ(values().value(2), q("7"));
    EXPECT_FALSE(db().TableDohod.isEditing());
    EXPECT_FALSE(base().isEditing());
    EXPECT_EQ(db().TableDohod.position(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
}

TEST_F(EditorBoard, Keys)
{
    open();
    ed->BtnTblClick();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&board(), 15000));
    bool calculator = false;
    whenModal([&](QWidget *m) {
        calculator = m->windowTitle() == q("Калькулятор");
        static_cast<QDialog *>(m)->reject();
    });
    QTest::keyClick(&board(), Qt::Key_F3);
    EXPECT_TRUE(calculator);
    QTest::keyClick(&board(), Qt::Key_Escape, Qt::ShiftModifier);   // one modifier: nothing
    EXPECT_TRUE(board().isVisible());
    QTest::keyClick(&board(), Qt::Key_Escape);
    EXPECT_FALSE(board().isVisible());
    EXPECT_TRUE(ed->isVisible());
}

TEST_F(EditorBoard, PositionKeptInTheStore)
{
    open();
    ed->BtnTblClick();
    board().move(123, 77);
    const QPoint where = board().pos();
    board().hide();
    dv::ui::FormStore s;
    EXPECT_EQ(s.value(q("FormTbl"), q("Left")).toInt(), where.x());
    EXPECT_EQ(s.value(q("FormTbl"), q("Top")).toInt(), where.y());

    dv::TFormTbl other(db());
    other.show();
    EXPECT_EQ(other.pos(), where);
}

TEST(EditorBoardNumbers, GeneralFormat)
{
    struct Row { double value; const char *text; };
    const Row rows[] = {
        {0, "0"}, {-0.0, "0"}, {1234567.5, "1234567.5"}, {0.1 + 0.2, "0.3"} /* 15 digits */,
        {123456789012.35, "123456789012.35"}, {-42, "-42"}, {-0.01, "-0.01"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(dv::generalNumber(r.value), QString::fromStdString(shown(r.text))) << r.text;
}

} // namespace
