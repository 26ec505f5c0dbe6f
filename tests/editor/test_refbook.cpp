// The reference-book window in its two modes: buttons, closing keys, one-character jumps by
// physical key, the popup menu and its question.
#include "EditorFixture.h"

#include "ui/DbGrid.h"

#include <QMenu>
#include <QPushButton>

using namespace dv::test;
using dv::RefBook;

namespace {

struct EditorBook : EditorFixture
{
    /// Shows the book as its commands would, without waiting in exec().
    void showBook(RefBook book, bool editing, const std::string &start = {})
    {
        spr->state().SprEditing = editing;
        spr->state().SprFindCode = start;
        spr->setWindowTitle(QString::fromUtf8(dv::refBookTitle(book)));
        spr->setPopupAttached(editing);
        db().SourceS.setDataSet(&dv::refBookTable(db(), book));
        ASSERT_TRUE(showActive(spr.get()));
        // The offscreen platform keeps a hidden window "active": activation comes back only
        // when asked for.
        QApplication::setActiveWindow(spr.get());
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == spr->grid(); }));
    }
    dv::Table &t() { return *db().SourceS.dataSet(); }
    std::string code() { return text(t(), "KOD"); }
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const char *text = "")
    {
        QTest::sendKeyEvent(QTest::Click, spr->grid(), k, q(text), m);
    }
};

TEST_F(EditorBook, ModesSetUpTheWindow)
{
    showBook(RefBook::Regions, true);
    EXPECT_FALSE(spr->button1()->isVisible());
    EXPECT_EQ(spr->button2()->text(), q("ОК"));
    EXPECT_TRUE(spr->grid()->isEditable());
    EXPECT_TRUE(spr->popupAttached());
    EXPECT_EQ(QApplication::focusWidget(), spr->grid());
    // The button alone stands centred under the grid.
    const int mid = spr->button2()->geometry().center().x();
    EXPECT_NEAR(mid, spr->grid()->geometry().center().x(), 2);
    spr->hide();

    showBook(RefBook::Regions, false, "25");
    EXPECT_TRUE(spr->button1()->isVisible());
    EXPECT_EQ(spr->button1()->text(), q("Внести"));
    EXPECT_EQ(spr->button2()->text(), q("Отмена"));
    EXPECT_FALSE(spr->grid()->isEditable());
    EXPECT_FALSE(spr->popupAttached());
    EXPECT_EQ(code(), "25");
    EXPECT_EQ(spr->grid()->currentIndex().row(), 1);
    const int pairMid = (spr->button1()->geometry().left() + spr->button2()->geometry().right()) / 2;
    EXPECT_NEAR(pairMid, spr->grid()->geometry().center().x(), 3);
}

TEST_F(EditorBook, ClosingKeysByMode)
{
    // Editing mode: Enter and a double click are the grid's; Esc is "ОК", once no cell is typed.
    showBook(RefBook::Documents, true);
    press(Qt::Key_Return);
    EXPECT_TRUE(spr->isVisible());
    QTest::mouseClick(spr->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseDClick(spr->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(spr->isVisible());
    QTest::mouseClick(spr->button2(), Qt::LeftButton);
    EXPECT_FALSE(spr->isVisible());
    EXPECT_EQ(spr->result(), QDialog::Rejected);
    showBook(RefBook::Documents, true);
    const std::string before = code();
    const QModelIndex cell = spr->grid()->currentIndex();
    spr->grid()->edit(spr->grid()->model()->index(cell.row(), 0));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != spr->grid(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);   // the cell gets its value back
    EXPECT_TRUE(spr->isVisible());
    press(Qt::Key_Escape, Qt::ShiftModifier);   // one modifier: nothing
    EXPECT_TRUE(spr->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(spr->isVisible());
    EXPECT_EQ(spr->result(), QDialog::Rejected);
    EXPECT_EQ(code(), before);

    showBook(RefBook::Documents, false);
    press(Qt::Key_Return);
    EXPECT_FALSE(spr->isVisible());
    EXPECT_EQ(spr->result(), QDialog::Accepted);
    showBook(RefBook::Documents, false);
    press(Qt::Key_Escape);
    EXPECT_EQ(spr->result(), QDialog::Rejected);
    showBook(RefBook::Documents, false);
    press(Qt::Key_Return, Qt::ShiftModifier);   // one modifier: nothing
    EXPECT_TRUE(spr->isVisible());
    QTest::mouseDClick(spr->grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_FALSE(spr->isVisible());
    EXPECT_EQ(spr->result(), QDialog::Accepted);
}

TEST_F(EditorBook, OneCharacterJumps)
{
    showBook(RefBook::Regions, false);
    press(Qt::Key_2, Qt::NoModifier, "2");
    EXPECT_EQ(code(), "25");
    press(Qt::Key_5, Qt::NoModifier, "5");   // a new search, not "25"
    EXPECT_EQ(code(), "50");
    press(Qt::Key_9, Qt::NoModifier, "9");   // nothing after: the last row
    EXPECT_EQ(code(), "50");
    press(Qt::Key_1, Qt::KeypadModifier, "1");   // the keypad gives nothing
    EXPECT_EQ(code(), "50");
    spr->hide();

    showBook(RefBook::AddressElements, false);
    press(Qt::Key_U, Qt::NoModifier, "u");   // the key of U and Г, Latin layout
    EXPECT_EQ(code(), "Г");
    press(Qt::Key_G, Qt::NoModifier, "g");   // П
    EXPECT_EQ(code(), "П");
    t().first();
    press(Qt::Key_unknown, Qt::NoModifier, "г");   // the same key in the Russian layout
    EXPECT_EQ(code(), "Г");
    press(Qt::Key_H, Qt::NoModifier, "h");   // Р: the first code at or after it
    EXPECT_EQ(code(), "Р-Н");
    press(Qt::Key_A, Qt::ShiftModifier, "A");   // Shift alone: no move
    EXPECT_EQ(code(), "Р-Н");
    press(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, "");   // А: the first row
    EXPECT_EQ(code(), "Г");

    // Editing mode: keys are the grid's.
    spr->hide();
    showBook(RefBook::AddressElements, true);
    t().last();
    press(Qt::Key_Down);
    EXPECT_EQ(code(), "УЛ");
}

TEST_F(EditorBook, DeleteAsksFirst)
{
    showBook(RefBook::Regions, true);
    t().findKey({"25"});
    dialogs.confirms = {false};
    press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialogs.count(DialogKind::Confirm), 1);
    EXPECT_EQ(dialogs.last().text, q("Удалить строку ?"));
    EXPECT_TRUE(dialogs.last().cancelIsDefault);
    EXPECT_EQ(t().recordCount(), 3);
    dialogs.confirms = {true};
    spr->DeleteRec();
    EXPECT_EQ(t().recordCount(), 2);
    EXPECT_EQ(code(), "50");

    // An empty book asks nothing.
    while (!t().isEmpty())
        t().deleteRecord();
    dialogs.clear();
    spr->DeleteRec();
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(EditorBook, PopupFollowsTheRowState)
{
    showBook(RefBook::Discounts, true);
    EXPECT_TRUE(spr->popupAttached());
    t().edit();
    EXPECT_FALSE(spr->popupAttached());
    press(Qt::Key_Insert);   // detached: Ins does not add a row
    t().post();
    EXPECT_TRUE(spr->popupAttached());
    EXPECT_EQ(t().recordCount(), 1);

    press(Qt::Key_Insert);   // attached: a new blank row, its code cell open for typing
    EXPECT_EQ(t().recordCount(), 2);
    EXPECT_EQ(code(), "");
    QWidget *cell = QApplication::focusWidget();
    ASSERT_TRUE(cell && spr->grid()->isAncestorOf(cell));
    typeText(cell, q("07"));
    QTest::keyClick(cell, Qt::Key_Insert);                   // typing: no new row
    QTest::keyClick(cell, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t().recordCount(), 2);
    EXPECT_TRUE(dialogs.calls.empty());
    ASSERT_EQ(QApplication::focusWidget(), cell);
    QTest::keyClick(cell, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return code() == std::string("07"); }));
    EXPECT_FALSE(spr->popupAttached());   // the row is being edited
    QTest::mouseClick(spr->button2(), Qt::LeftButton);
    EXPECT_FALSE(spr->isVisible());
    EXPECT_FALSE(t().isEditing());
    EXPECT_TRUE(t().findKey({"07"}));

    // Not in choosing mode: the state of the table changes nothing there.
    showBook(RefBook::Discounts, false);
    t().edit();
    t().cancel();
    EXPECT_FALSE(spr->popupAttached());
}

TEST_F(EditorBook, UnchangedNewRowIsDropped)
{
    showBook(RefBook::Deductions, true);
    spr->InsertRec();
    EXPECT_EQ(t().recordCount(), 2);
    spr->button2()->setFocus();   // the grid loses the focus
    EXPECT_EQ(t().recordCount(), 1);
    EXPECT_EQ(code(), "11");

    spr->grid()->setFocus();
    spr->InsertRec();
    EXPECT_EQ(t().recordCount(), 2);
    QTest::mouseClick(spr->button2(), Qt::LeftButton);
    EXPECT_EQ(t().recordCount(), 1);
}

TEST_F(EditorBook, MenuCommandsAndLookupOpenTheBook)
{
    for (RefBook b : {RefBook::Documents, RefBook::Regions, RefBook::AddressElements,
                      RefBook::Incomes, RefBook::Discounts, RefBook::Deductions}) {
        QString title;
        bool editable = false;
        whenModal([&](QWidget *m) {
            title = m->windowTitle();
            editable = spr->grid()->isEditable();
            static_cast<QDialog *>(m)->reject();
        });
        dv::openReferenceBook(*spr, db(), b);
        EXPECT_EQ(title, QString::fromUtf8(dv::refBookTitle(b)));
        EXPECT_TRUE(editable);
        EXPECT_EQ(db().SourceS.dataSet(), &dv::refBookTable(db(), b));
    }
    whenModal([&](QWidget *m) { static_cast<QDialog *>(m)->accept(); });
    EXPECT_EQ(dv::chooseFromReferenceBook(*spr, db(), RefBook::Documents, "21"), std::string("21"));
    whenModal([&](QWidget *m) { static_cast<QDialog *>(m)->reject(); });
    EXPECT_EQ(dv::chooseFromReferenceBook(*spr, db(), RefBook::Documents, "01"), std::nullopt);
}

} // namespace
