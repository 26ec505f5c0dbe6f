// The register window driven by keys and clicks: marks, the keys of the grid, title buttons and
// sort markers, the search as you type, the enabling, the line filters following the row.
#include "AppFixture.h"

#include "ui/DbGrid.h"
#include "ui/TextBox.h"

#include "editor/TFormSprav.h"

#include <QHeaderView>
#include <QToolButton>

namespace dv::test {

namespace {

const std::string kMark = "\xD6";

class AppRegister : public AppTest
{
protected:
    void SetUp() override
    {
        // Number order differs from name order on purpose.
        const char *names[][2] = {{"3", "ПЕТРОВ"}, {"1", "ЖУКОВ"}, {"4", "АНДРЕЕВ"}, {"2", "СИДОРОВ"}};
        for (auto &n : names)
            ids.push_back(fx.addCertificate({{"NSPRAV", n[0]}, {"LNAME", n[1]}, {"FNAME", "ИВАН"}}));
        for (long long id : ids)
            fx.addIncome(id, "1010", std::to_string(id * 100), "", "");
        start();
        grid = main().grid();
    }

    QString current() { return q(field("LNAME").c_str()); }
    bool marked() { return base().fieldByName("MARK").asString() == kMark; }
    int markedCount()
    {
        int n = 0;
        for (int i = 0; i < base().recordCount(); ++i)
            n += base().displayTextAt(i, base().schema().fieldIndex("MARK")) == kMark;
        return n;
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid, Qt::Key(k), mods); }
    void clickTitle(int column)
    {
        QHeaderView *h = grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 4, h->height() / 2));
    }
    bool marker(int column)
    {
        return !grid->model()->headerData(column, Qt::Horizontal, Qt::DecorationRole).isNull();
    }

    std::vector<long long> ids;
    ui::DbGrid *grid = nullptr;
};

} // namespace

TEST_F(AppRegister, SpaceTogglesAndCtrlSpaceMovesOn)
{
    EXPECT_EQ(current(), q("ЖУКОВ"));   // number 1
    key(Qt::Key_Space);
    EXPECT_TRUE(marked());
    key(Qt::Key_Space);
    EXPECT_FALSE(marked());
    EXPECT_EQ(base().fieldByName("MARK").asString(), "");

    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(current(), q("СИДОРОВ"));
    EXPECT_EQ(markedCount(), 1);
    // On the last row Ctrl+Space toggles it and stays there.
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(), q("АНДРЕЕВ"));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(marked());
    EXPECT_EQ(current(), q("АНДРЕЕВ"));
    // Shift alone is no command.
    key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(marked());

    // A click in the mark column toggles the clicked row.
    const QRect cell = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(current(), q("СИДОРОВ"));
    EXPECT_TRUE(marked());
}

TEST_F(AppRegister, EnterOpensTheEditorOnTheCurrentCertificate)
{
    key(Qt::Key_Down);
    ModalWatcher editor;
    key(Qt::Key_Return);
    ASSERT_TRUE(editor.seen());
    EXPECT_EQ(editor.widget(), &windows->FormSprav());
    EXPECT_EQ(editor.title(), q("СИДОРОВ ИВАН "));
    EXPECT_EQ(main().db().TableDohod.filter(), "ID=" + std::to_string(ids[3]));
}

TEST_F(AppRegister, TitlesSwitchTheOrderAndShowSortMarkers)
{
    EXPECT_TRUE(marker(1));
    EXPECT_FALSE(marker(2));
    key(Qt::Key_Down);   // СИДОРОВ, number 2
    clickTitle(2);
    EXPECT_EQ(base().indexName(), "NAME");
    EXPECT_EQ(current(), q("СИДОРОВ"));
    for (int c : {2, 3, 4})
        EXPECT_TRUE(marker(c)) << c;
    EXPECT_FALSE(marker(1));
    EXPECT_FALSE(marker(0));
    clickTitle(1);
    EXPECT_EQ(base().indexName(), "NSPRAV");
    EXPECT_TRUE(marker(1));

    // The mark title marks everyone when the current row is unmarked, even if others are.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Space);   // ПЕТРОВ marked
    key(Qt::Key_Up);
    clickTitle(0);
    EXPECT_EQ(markedCount(), 4);
    EXPECT_EQ(current(), q("СИДОРОВ"));   // back on the remembered row
    clickTitle(0);
    EXPECT_EQ(markedCount(), 0);
    EXPECT_EQ(main().statusText(), QString());
}

TEST_F(AppRegister, SearchFollowsTheTypedPrefix)
{
    ui::TextBox *find = main().editFind();
    struct Case { const char *typed; const char *found; };
    const Case cases[] = {
        {"С", "СИДОРОВ"},
        {"П", "ПЕТРОВ"},
        {"Б", "ЖУКОВ"},       // no surname begins so: the first after it in name order
        {"Я", "СИДОРОВ"},     // none after it: the last row in name order
        {"", "АНДРЕЕВ"},      // empty: the first in name order
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        find->clear();
        typeText(find, q(c.typed));
        EXPECT_EQ(current(), q(c.found));
        EXPECT_EQ(base().indexName(), "NSPRAV");
    }
    // Typed small letters become capitals.
    find->clear();
    typeText(find, q("жу"));
    EXPECT_EQ(find->text(), q("ЖУ"));
    EXPECT_EQ(current(), q("ЖУКОВ"));
    EXPECT_EQ(main().db().TableDohod.filter(), "ID=" + std::to_string(ids[1]));
    EXPECT_EQ(windows->FormSprav().windowTitle(), q("ЖУКОВ ИВАН "));
}

TEST_F(AppRegister, EmptyRegisterOffersOnlyWhatNeedsNoCertificate)
{
    auto enabled = [&](const char *name) {
        if (auto *b = main().findChild<QToolButton *>(QString::fromLatin1(name)))
            return b->isEnabled();
        return main().findChild<QAction *>(QString::fromLatin1(name))->isEnabled();
    };
    EXPECT_TRUE(enabled("BtnDel"));
    dialogs.confirms = {true, true, true, true};
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(base().isEmpty());
    for (const char *name : {"BtnEdit", "BtnDel", "BtnFind", "BtnCheck", "BtnPrintSpr", "BtnPrint",
                             "BtnToFile", "N3", "N5", "N6", "N7", "N8", "N10", "N15", "N27", "N29", "N30"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char *name : {"BtnIns", "BtnNastr", "N4", "N12", "N14", "N16", "N17", "N21", "N22", "N23",
                             "N24", "N25", "N26"})
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(main().editFind()->isEnabled());
    EXPECT_EQ(main().db().TableDohod.filter(), "ID=0");
    // Space and Enter do nothing visible; Ins still adds.
    {
        ModalWatcher none;
        key(Qt::Key_Space);
        key(Qt::Key_Return);
        handlePosted();   // a window opened late would show now
        EXPECT_FALSE(none.seen());
    }
    ModalWatcher editor;
    key(Qt::Key_Insert);
    EXPECT_TRUE(editor.seen());
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_TRUE(enabled("BtnDel"));
}

} // namespace dv::test
