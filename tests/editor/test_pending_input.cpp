// Nothing typed is lost: for every command of the editor, the board and the reference books that
// can be reached while text is still in a cell editor or a bound box, the table holds the typed
// value afterwards (written through to the file, or in the row the window's rules keep editing).
#include "PendingInput.h"
#include "RealDisplay.h"

#include "editor/TFormSpr.h"
#include "editor/TFormTbl.h"

#include <charconv>

using namespace dv;
using namespace dv::test;

namespace {

/// The fixture with what the commands below reach for.
struct Run : PendingEditor
{
    using PendingEditor::click;
    using PendingEditor::dialogs;
    using PendingEditor::ed;
    using PendingEditor::key;
};

struct Command
{
    std::string name;
    Pending where;
    Outcome outcome;
    std::function<void(Run &)> run;
};

/// Runs what opens a modal window and closes that window as the user would (Esc).
void closingModal(const std::function<void()> &open)
{
    bool closed = false;
    whenModal([&](QWidget *m) {
        closed = true;
        m->close();
    });
    open();
    ASSERT_TRUE(waitUntil([&] { return closed && !QApplication::activeModalWidget(); }));
    handlePosted();
}


/// The texts typed per place, and their values as the table holds them.
QString typed(Pending where)
{
    switch (where) {
    case Pending::AmountCell: return QStringLiteral("80000");
    case Pending::CodeCell: return QStringLiteral("6001");
    case Pending::Box: return QStringLiteral("770112345678");
    case Pending::TaxBox: return QStringLiteral("1234");
    }
    return {};
}

bool sameValue(Pending where, const std::string &held)
{
    const std::string want = typed(where).toStdString();
    if (where != Pending::AmountCell && where != Pending::TaxBox)
        return held == want;
    double a = 0, b = 0;
    const auto ra = std::from_chars(held.data(), held.data() + held.size(), a);
    std::from_chars(want.data(), want.data() + want.size(), b);
    return ra.ec == std::errc() && a == b;
}

std::vector<Command> commands()
{
    using P = Run;
    auto press = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [k, m](P &p) { p.key(k, m); };
    };
    auto button = [](const char *name) { return [name](P &p) { p.click(name); }; };
    auto findTyped = [](P &p) {
        auto *find = p.ed->findChild<QLineEdit *>(QStringLiteral("EditFind"));
        QTest::mouseClick(find, Qt::LeftButton);
        typeText(find, QString::fromUtf8("П"));
    };
    auto calculatorByKey = [](P &p) { closingModal([&] { p.key(Qt::Key_F3); }); };
    auto calculatorByButton = [](P &p) { closingModal([&] { p.click("BtnCalc"); }); };
    auto defaults = [](P &p) {
        p.dialogs.confirms = {true};
        p.click("BtnDef");
    };
    auto taxPage = [](P &p) { p.ed->pages()->setCurrentIndex(3); };
    auto boardActivated = [](P &p) {
        // The board beside the editor, clicked: its activation refreshes it.
        TFormTbl &board = p.ed->board();
        board.show();
        QApplication::setActiveWindow(&board);
        board.FormActivate();
    };
    auto boardCalculator = [](P &p) {
        TFormTbl &board = p.ed->board();
        board.show();
        closingModal([&] { QTest::keyClick(&board, Qt::Key_F3); });
    };
    auto lookupByKey = [](P &p) { closingModal([&] { p.key(Qt::Key_Return, Qt::ControlModifier); }); };
    auto lookupByButton = [](P &p) {
        QWidget *cell = QApplication::focusWidget();
        auto *ellipsis = cell ? cell->findChild<QToolButton *>() : nullptr;
        ASSERT_NE(ellipsis, nullptr);
        closingModal([&] { QTest::mouseClick(ellipsis, Qt::LeftButton); });
    };

    std::vector<Command> table;
    // What every kind of pending text meets: the keys and tool buttons of the window.
    const struct { const char *suffix; Pending where; } kinds[] = {
        {"Cell", Pending::AmountCell}, {"Box", Pending::Box}};
    for (auto [suffix, where] : kinds) {
        auto add = [&](const std::string &name, Outcome outcome, std::function<void(P &)> run) {
            table.push_back({name + suffix, where, outcome, std::move(run)});
        };
        add("F4", Outcome::Stored, press(Qt::Key_F4));
        add("BtnTbl", Outcome::Stored, button("BtnTbl"));
        add("BtnFirst", Outcome::Stored, button("BtnFirst"));
        add("BtnPrev", Outcome::Stored, button("BtnPrev"));
        add("BtnNext", Outcome::Stored, button("BtnNext"));
        add("BtnLast", Outcome::Stored, button("BtnLast"));
        add("PageUp", Outcome::Stored, press(Qt::Key_PageUp));
        add("PageDown", Outcome::Stored, press(Qt::Key_PageDown));
        add("EditFindTyped", Outcome::Stored, findTyped);
        add("BtnFind", Outcome::Stored, button("BtnFind"));
        add("F3", Outcome::Stored, calculatorByKey);
        add("BtnCalc", Outcome::Stored, calculatorByButton);
        add("BtnDef", Outcome::Stored, defaults);
        add("BtnClose", Outcome::Stored, button("BtnClose"));
        add("TaxPage", Outcome::Stored, taxPage);
        add("BoardActivated", Outcome::Stored, boardActivated);
        add("BoardF3", Outcome::Stored, boardCalculator);
        // F2 closes with the recipient's box typed; an income line being changed holds the
        // window open (its text is then in the line being edited).
        add("F2", where == Pending::AmountCell ? Outcome::Held : Outcome::Stored, press(Qt::Key_F2));
    }
    // Keys of the line grids (Ctrl+Del in an open cell is the editor's own: it deletes to the
    // end of the word, and the line is deleted only from the grid).
    table.push_back({"InsCell", Pending::AmountCell, Outcome::Stored, press(Qt::Key_Insert)});
    table.push_back({"CtrlEnterLookupCodeCell", Pending::CodeCell, Outcome::Stored, lookupByKey});
    table.push_back({"EllipsisLookupCodeCell", Pending::CodeCell, Outcome::Stored, lookupByButton});
    // The steps of the tax page over a typed amount (those that do not compute that amount).
    for (const char *b : {"BtnObl", "BtnIsch", "BtnUd", "BtnNal"})
        table.push_back({b, Pending::TaxBox, Outcome::Stored, button(b)});
    table.push_back({"F4TaxBox", Pending::TaxBox, Outcome::Stored, press(Qt::Key_F4)});
    return table;
}

void PrintTo(const Command &c, std::ostream *os) { *os << c.name; }

class EveryCommand : public Run, public ::testing::WithParamInterface<Command>
{
};

TEST_P(EveryCommand, KeepsWhatWasTyped)
{
    const Command &c = GetParam();
    typePending(c.where, typed(c.where));
    if (HasFatalFailure())
        return;
    c.run(*this);
    if (HasFatalFailure())
        return;
    handlePosted();
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    const std::string got = held(c.where, c.outcome);
    EXPECT_TRUE(sameValue(c.where, got)) << "typed " << typed(c.where).toStdString() << ", the table holds \""
                                         << got << "\"";
    // Whatever the command did, no cell editor is left holding text the table does not have.
    for (auto *grid : ed->findChildren<ui::DbGrid *>())
        if (grid->hasPendingCell())
            EXPECT_TRUE(sameValue(c.where, got)) << grid->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editor, EveryCommand, ::testing::ValuesIn(commands()),
                         [](const ::testing::TestParamInfo<Command> &i) { return i.param.name; });

// A value the engine refuses is said, and the command stops before it moves.
TEST_F(Run, RefusedCellStopsTheMoveWithAMessage)
{
    typePending(Pending::AmountCell, QStringLiteral("12.345"));   // more decimals than SD holds
    ASSERT_FALSE(HasFatalFailure());
    click("BtnNext");
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_EQ(base().recNo(), baseRec);   // still on the certificate the text was typed for
}

// The reference books in editing mode: the cell being typed reaches the table at "ОК"; Ins and
// Ctrl+Del do nothing while it is typed (the row counts as being edited) and lose nothing.
TEST_F(Run, ReferenceBookKeepsTheCellBeingTyped)
{
    db().SourceS.setDataSet(&db().TableSDohod);
    spr->state().SprEditing = true;
    spr->setPopupAttached(true);
    ASSERT_TRUE(showActive(spr.get()));
    QApplication::setActiveWindow(spr.get());
    ui::DbGrid *grid = spr->grid();
    Table &t = db().TableSDohod;
    t.first();
    const int64_t rec = t.recNo();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    grid->edit(grid->currentIndex());
    QWidget *cell = QApplication::focusWidget();
    ASSERT_TRUE(cell && grid->isAncestorOf(cell));
    QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
    typeText(cell, QStringLiteral("WAGES"));
    QTest::keyClick(cell, Qt::Key_Insert);
    QTest::keyClick(cell, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t.recordCount(), 2);
    QTest::mouseClick(spr->button2(), Qt::LeftButton);
    EXPECT_FALSE(spr->isVisible());
    EXPECT_EQ(storedText(t, rec, "TEXT"), "WAGES");
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
}

// The same table once more on a real display with a window manager, where activation and focus
// follow the window system; skipped where Xvfb or openbox is not installed.
TEST(PendingInputUnderAWindowManager, EveryCommandKeepsWhatWasTyped)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    EXPECT_EQ(display.runTest("Editor/EveryCommand.*:Run.*"), 0) << display.output();
}

} // namespace
