// Key sets with modifiers in every filtered box of the editor and in its grids' cell editors:
// Alt, Alt+Shift (the usual layout switch) and AltGr type the character through the box's set
// and capitals as the plain key would; Ctrl is a shortcut and types nothing.
#include "EditorFixture.h"
#include "KeyModifiers.h"

#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include <QTabWidget>

using namespace dv::test;

namespace {

TEST_F(EditorFixture, KeySetsHoldUnderModifiersInEveryBox)
{
    open();
    const int tried = expectKeySetsUnderModifiers(ed.get());
    EXPECT_GE(tried, 30);   // the number box, the search box and the boxes of the four pages

    // As first seen: Alt+q after a surname, Alt+x in the digits-only country box.
    auto *lname = child<dv::ui::DbEdit>("LNAME");
    lname->setFocus();
    lname->clear();
    typeText(lname, q("щербакова"));
    QTest::sendKeyEvent(QTest::Click, lname, Qt::Key_Q, QStringLiteral("q"), Qt::AltModifier);
    EXPECT_EQ(lname->text(), q("ЩЕРБАКОВА"));
    auto *country = child<dv::ui::DbEdit>("COUNTRY");
    country->setFocus();
    country->clear();
    QTest::sendKeyEvent(QTest::Click, country, Qt::Key_X, QStringLiteral("x"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Click, country, Qt::Key_Y, QStringLiteral("y"),
                        Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(country->text(), QString());
}

TEST_F(EditorFixture, KeySetsHoldUnderModifiersInTheCellEditors)
{
    open();
    struct Cell { const char *grid; const char *field; int page; };
    const Cell cells[] = {{"GridDohod", "KD", 1}, {"GridDohod", "KS", 1}, {"GridDohod", "SD", 1},
                          {"GridVychet", "KOD", 2}, {"GridVychet", "SUM", 2}};
    for (const Cell &c : cells) {
        SCOPED_TRACE(std::string(c.grid) + "." + c.field);
        ed->pages()->setCurrentIndex(c.page);
        auto *grid = child<dv::ui::DbGrid>(c.grid);
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField(c.field)));
        grid->edit(grid->currentIndex());
        auto *cell = qobject_cast<QLineEdit *>(focused());
        ASSERT_TRUE(cell && grid->isAncestorOf(cell));
        for (const char *ch : kModifiedCharacters) {
            const QString plain = typedWith(cell, QString::fromUtf8(ch), Qt::NoModifier);
            for (const ModifiedKey &m : kModifiedKeys) {
                SCOPED_TRACE(std::string(m.name) + "+" + ch);
                EXPECT_EQ(typedWith(cell, QString::fromUtf8(ch), m.modifiers), m.inserts ? plain : QString());
            }
        }
        QTest::keyClick(cell, Qt::Key_Escape);
    }
}

} // namespace
