// Adding, deleting and renumbering certificates through the register window, with the
// questions answered by script and the editor closed as soon as it opens.
#include "AppFixture.h"

#include "ui/DbGrid.h"

#include "editor/TFormSprav.h"

namespace dv::test {

namespace {

class AppRecords : public AppTest
{
protected:
    /// Adds through the register (Ins in the grid); the editor that opens is closed.
    bool addByKey()
    {
        ModalWatcher editor;
        QTest::keyClick(main().grid(), Qt::Key_Insert);
        return editor.seen() && editor.widget() == static_cast<QWidget *>(&windows->FormSprav());
    }
    long long id() { return std::llround(base().fieldByName("ID").asFloat()); }
    int number() { return base().fieldByName("NSPRAV").asInteger(); }
    int lines(Table &t) { return t.recordCount(); }
    Database &db() { return main().db(); }
};

} // namespace

TEST_F(AppRecords, FirstCertificateOfANewFolderGetsIdTwoNumberOneAndTheDefaults)
{
    start({}, {{"Default", {{"Docum", "21"}, {"Region", "77"}, {"Gorod", "МОСКВА"}, {"Status", "2"},
                            {"P3", "1"}, {"P12", "1"}}}});
    ASSERT_TRUE(base().isEmpty());
    ASSERT_TRUE(addByKey());
    EXPECT_EQ(id(), 2);
    EXPECT_EQ(number(), 1);
    EXPECT_EQ(ini().readInteger("System", "LastID", 0), 2);
    EXPECT_EQ(field("DOCUM"), "21");
    EXPECT_EQ(field("REGION"), "77");
    EXPECT_EQ(field("GOROD"), "МОСКВА");
    EXPECT_EQ(base().fieldByName("STATUS").asInteger(), 2);
    EXPECT_EQ(base().fieldByName("MESTO").asInteger(), 1);
    EXPECT_TRUE(base().fieldByName("P3").asBoolean());
    EXPECT_FALSE(base().fieldByName("P4").asBoolean());
    EXPECT_TRUE(base().fieldByName("P12").asBoolean());
    EXPECT_EQ(base().fieldByName("DS").asDate(), Date::today());
    EXPECT_EQ(field("MARK"), "");
    EXPECT_EQ(field("LNAME"), "");
    // Eight income and eight deduction lines carrying only the ID, shown by the line filters.
    EXPECT_EQ(db().TableDohod.filter(), "ID=2");
    EXPECT_EQ(lines(db().TableDohod), 8);
    EXPECT_EQ(lines(db().TableVychet), 8);
    EXPECT_EQ(db().TableDohod.position(), 0);
    EXPECT_TRUE(db().TableDohod.fieldByName("KD").isNull());
}

TEST_F(AppRecords, NewIdIsAboveLastIdAndEveryIdInTheTables)
{
    // A replaced settings file says LastID=5, but the tables carry IDs up to 40.
    fx.addCertificate({{"ID", "7"}, {"NSPRAV", "3"}, {"LNAME", "ЯКОВЛЕВ"}});
    fx.addIncome(40, "1010", "5", "", "");   // a line of a certificate deleted long ago
    fx.addDeduction(12, "01", "1");
    struct Case { const char *name; const char *lastId; long long expected; int number; };
    for (const Case &c : {Case{"stale LastID", "5", 41, 4}, Case{"LastID above all", "90", 91, 5}}) {
        SCOPED_TRACE(c.name);
        start({}, {{"System", {{"LastID", c.lastId}}}});
        ASSERT_TRUE(addByKey());
        EXPECT_EQ(id(), c.expected);
        EXPECT_EQ(number(), c.number);
        EXPECT_EQ(ini().readInteger("System", "LastID", 0), c.expected);
        EXPECT_EQ(lines(db().TableDohod), 8);   // no line of another certificate shows up
        main().close();
        windows.reset();
        fx.open();
    }
}

TEST_F(AppRecords, AddingInNameOrderKeepsTheOrderAndTheNewRowCurrent)
{
    fx.addCertificate({{"NSPRAV", "9"}, {"LNAME", "БОРИСОВ"}});
    fx.addCertificate({{"NSPRAV", "4"}, {"LNAME", "АНДРЕЕВ"}});
    start();
    base().setIndexName("NAME");
    ASSERT_TRUE(addByKey());
    EXPECT_EQ(base().indexName(), "NAME");
    EXPECT_EQ(number(), 10);
    EXPECT_EQ(field("LNAME"), "");
    EXPECT_EQ(base().position(), 0);   // blank names come first in name order
    EXPECT_EQ(main().grid()->currentIndex().row(), 0);
}

TEST_F(AppRecords, DeletingAsksAndTakesTheLinesAlong)
{
    const long long a = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}});
    const long long b = fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "БОРИСОВ"}});
    for (long long id : {a, b}) {
        fx.addIncome(id, "1010", "100", "", "");
        fx.addDeduction(id, "01", "50");
    }
    start({}, {{"System", {{"LastID", std::to_string(b)}}}});
    // Cancel changes nothing.
    QTest::keyClick(main().grid(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(dialogs.texts(DialogKind::Confirm), QStringList{q("Удалить физическое лицо ?")});
    EXPECT_EQ(base().recordCount(), 2);
    EXPECT_EQ(lines(db().TableDohod), 1);

    dialogs.confirms = {true};
    QTest::keyClick(main().grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(base().recordCount(), 1);
    EXPECT_EQ(field("LNAME"), "БОРИСОВ");
    EXPECT_EQ(number(), 2);   // numbers stay
    EXPECT_EQ(db().TableDohod.filter(), "ID=" + std::to_string(b));
    // The deleted certificate's lines are gone, the other's stay.
    db().TableDohod.setFilter("ID=" + std::to_string(a));
    EXPECT_EQ(lines(db().TableDohod), 0);
    db().TableVychet.setFilter("ID=" + std::to_string(a));
    EXPECT_EQ(lines(db().TableVychet), 0);
    main().SourceBaseDataChange();
    EXPECT_EQ(lines(db().TableDohod), 1);

    // Deleting the last certificate empties the register; its ID is not issued again.
    dialogs.confirms = {true};
    main().N5Click();
    EXPECT_TRUE(base().isEmpty());
    EXPECT_EQ(db().TableDohod.filter(), "ID=0");
    ASSERT_TRUE(addByKey());
    EXPECT_GT(id(), b);
}

TEST_F(AppRecords, RenumberingFollowsNameOrder)
{
    fx.addCertificate({{"NSPRAV", "7"}, {"LNAME", "ПЕТРОВ"}, {"MARK", "Ц"}});
    fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "АНДРЕЕВ"}});
    fx.addCertificate({{"NSPRAV", "30"}, {"LNAME", "ЖУКОВ"}});
    fx.addCertificate({{"NSPRAV", "30"}, {"LNAME", "ЖУКОВ"}, {"FNAME", "ГЕОРГИЙ"}});
    start();
    main().N10Click();
    ASSERT_EQ(dialogs.texts(DialogKind::Confirm),
              QStringList{q("Упорядочить №№ справок в соответствии\nс сортировкой по ФИО ?")});
    EXPECT_EQ(base().indexName(), "NSPRAV");
    EXPECT_EQ(number(), 2);

    dialogs.confirms = {true};
    main().N10Click();
    EXPECT_EQ(base().indexName(), "NAME");
    EXPECT_EQ(base().position(), 0);
    const char *expected[] = {"АНДРЕЕВ", "ЖУКОВ", "ЖУКОВ", "ПЕТРОВ"};
    for (int i = 0; i < 4; ++i) {
        base().setPosition(i);
        EXPECT_EQ(number(), i + 1);
        EXPECT_EQ(field("LNAME"), expected[i]);
    }
    EXPECT_EQ(field("MARK"), "Ц");   // marks stay
    for (int c : {2, 3, 4})
        EXPECT_FALSE(main().grid()->model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).isNull());
    EXPECT_EQ(main().statusText(), QString());
}

} // namespace dv::test
