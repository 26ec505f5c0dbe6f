// The certificate editor driven by keys: key sets, exit steps, Enter through the pages, moving
// through the register, F2, lookups, the search and the defaults.
#include "EditorFixture.h"

#include "ui/DbComboEdit.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "certificate/FieldKeys.h"
#include "ui/KeyFilter.h"
#include "data/IniFile.h"

#include <QTabWidget>

using namespace dv::test;
using dv::ui::DbEdit;

namespace {

struct Editor : EditorFixture
{
    /// Waits until the editor is active again after a book closed and box has the focus with
    /// the chosen text selected (the editor selects it again once the activation is handled).
    void backFromBook(QLineEdit *box, const QString &selected)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed.get(), kPatienceMs));
        waitUntil([&] { return focused() == box && box->selectedText() == selected; });
    }
};

TEST_F(Editor, KeySets)
{
    open();
    struct Row
    {
        const char *box, *typed, *shown;
        int beeps;
    };
    const Row rows[] = {
        {"INN", "12а3 4", "1234", 2},
        {"LNAME", "иванов-Ёёqz", "ИВАНОВ-", 4},
        {"FNAME", "анна мария", "АННА МАРИЯ", 0},
        {"RAYON", "ул.5/а,", "УЛ.5/А", 1},
        {"DOM", "12-б", "12-Б", 0},
        {"SERIA", "№12 аб№", "12 АБ", 2},
        {"GNI", "ab№", "AB№", 0},
        {"DOCUM", "0x1", "01", 1},
        {"INDEX", "42у", "42", 1},
        {"SD1", "1,5", "1,5", 0},
    };
    BeepCounter beeps;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.box);
        auto *box = child<DbEdit>(r.box);
        box->setFocus();
        box->clear();
        beeps.reset();
        typeText(box, q(r.typed));
        EXPECT_EQ(box->text(), q(r.shown));
        EXPECT_EQ(beeps.count(), r.beeps);
    }
    // Which boxes type in capitals is the one rule the import follows as well.
    int boxes = 0;
    for (QLineEdit *edit : ed->findChildren<QLineEdit *>()) {
        const dv::ui::KeyFilter *filter = dv::ui::KeyFilter::of(edit);
        const std::string field = edit->objectName().toStdString();
        if (!filter || field.empty() || field.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
            continue;
        EXPECT_EQ(filter->upperCase(), dv::fieldTypedInCapitals(field)) << field;
        ++boxes;
    }
    EXPECT_GE(boxes, 30);
    // The amount boxes keep letters as typed (the engine refuses them later).
    auto *sd = child<DbEdit>("SD2");
    sd->setFocus();
    typeText(sd, q("е"));
    EXPECT_EQ(sd->text(), q("е"));
    sd->reset();
}

TEST_F(Editor, TextLongerThanFieldCannotBeTyped)
{
    open();
    auto *inn = child<DbEdit>("INN");
    inn->setFocus();
    typeText(inn, q("1234567890123456"));
    EXPECT_EQ(inn->text(), q("123456789012"));
}

TEST_F(Editor, ExitSteps)
{
    open();
    auto *lname = child<DbEdit>("LNAME");
    lname->setFocus();
    lname->selectAll();
    typeText(lname, q("  ИВАНОВ    ПЕТРОВ"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("FNAME"));
    EXPECT_EQ(text(base(), "LNAME"), "ИВАНОВ ПЕТРОВ");
    EXPECT_EQ(lname->text(), q("ИВАНОВ ПЕТРОВ"));

    struct { const char *typed, *stored; } seria[] = {
        {"СЕРИЯ 05 03 НОМЕР 123456", "05 03 123456"},
        {"05 03 СЕРИЯ", "05 03 СЕРИЯ"},
        {"  СЕРИЯ   05", "05"},
    };
    auto *box = child<DbEdit>("SERIA");
    for (auto c : seria) {
        SCOPED_TRACE(c.typed);
        box->setFocus();
        box->selectAll();
        typeText(box, q(c.typed));
        key(Qt::Key_Tab);
        EXPECT_EQ(text(base(), "SERIA"), c.stored);
    }

    // Leaving a box puts the row into editing even when nothing was typed.
    base().post();
    child<DbEdit>("DOM")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_TRUE(base().isEditing());
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(Editor, DateBoxSelectsTheDayWhenEntered)
{
    base().edit();
    base().fieldByName("DR").setAsString("19680527");
    base().post();
    open();
    child("SERIA")->setFocus();
    key(Qt::Key_Tab);
    auto *dr = child<DbEdit>("DR");
    ASSERT_EQ(focused(), dr);
    EXPECT_TRUE(waitUntil([&] { return dr->selectedText() == q("27"); }));
}

TEST_F(Editor, CaptionFollowsTheNameBoxes)
{
    open();
    EXPECT_EQ(ed->windowTitle(), q("СИДОРОВ ИВАН ПЕТРОВИЧ"));
    auto *fname = child<DbEdit>("FNAME");
    fname->setFocus();
    fname->selectAll();
    typeText(fname, q("ОЛЕГ"));
    EXPECT_EQ(ed->windowTitle(), q("СИДОРОВ ОЛЕГ ПЕТРОВИЧ"));
}

TEST_F(Editor, EnterThroughThePages)
{
    fx.writeSettings({{"Settings", {{"Calc", "1"}}}});
    open();
    QTabWidget *pages = ed->pages();
    ASSERT_EQ(focused(), child("NSPRAV"));
    key(Qt::Key_Return);
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(focused(), child("INN"));
    const char *order[] = {"LNAME", "FNAME", "SNAME", "GNI", "DOCUM", "SERIA", "DR", "COUNTRY",
                           "INDEX", "REGION", "RAYON", "GOROD", "PUNKT", "STREET", "DOM",
                           "KORPUS", "KVART", "STATUS", "MESTO"};
    for (const char *name : order) {
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), child(name)) << name;
    }
    key(Qt::Key_Return);
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_EQ(focused(), child("P1"));
    for (int m = 2; m <= 12; ++m) {
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), child(("P" + std::to_string(m)).c_str()));
    }
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), child("GridDohod"));
    // In a grid Enter is the grid's own: the focus stays.
    key(Qt::Key_Return);
    EXPECT_TRUE(focused() == child("GridDohod") || child("GridDohod")->isAncestorOf(focused()));

    child("SD12")->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(pages->currentIndex(), 2);
    EXPECT_EQ(focused(), child("GridVychet"));

    EXPECT_TRUE(base().fieldByName("SOBCH").isNull());
    child("NAIM")->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(pages->currentIndex(), 3);
    EXPECT_EQ(focused(), child("SOBCH"));
    // The page entry ran with "Calc" on: the sums are in the row and in the box.
    EXPECT_EQ(base().fieldByName("SOBCH").asFloat(), 1000);
    EXPECT_EQ(child<DbEdit>("SOBCH")->text(), q("1000"));
    EXPECT_EQ(base().fieldByName("SISCH").asFloat(), 120);

    const char *taxes[] = {"SOBL", "SISCH", "SUD", "KOBCH", "KOBL", "KISCH", "KUD", "MOBCH",
                           "MOBL", "MISCH", "MUD", "SN", "SV", "DS"};
    for (const char *name : taxes) {
        key(Qt::Key_Return);
        ASSERT_EQ(focused(), child(name)) << name;
    }
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), child("BtnClose"));
    EXPECT_TRUE(ed->isVisible());
    key(Qt::Key_Return);   // the focused "ОК" presses itself
    EXPECT_FALSE(ed->isVisible());
}

TEST_F(Editor, TabOrderOfTheWindow)
{
    open();
    QTabWidget *pages = ed->pages();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), pages->tabBar());
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("INN"));
    child("MESTO")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("BtnClose"));
    key(Qt::Key_Tab);   // the search box is no tab stop
    EXPECT_EQ(focused(), child("NSPRAV"));
    pages->setCurrentIndex(1);
    child("SD12")->setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("BtnClose"));
    pages->setCurrentIndex(3);
    child("SOBCH")->setFocus();
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), pages->tabBar());
}

TEST_F(Editor, CodeColumnsOfTheGridsTakeDigits)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    BeepCounter beeps;
    for (const char *field : {"KD", "SD"}) {
        SCOPED_TRACE(field);
        const QModelIndex at = grid->model()->index(1, grid->columnOfField(field));
        grid->setCurrentIndex(at);
        beeps.reset();
        grid->edit(at);
        QWidget *cell = focused();
        ASSERT_TRUE(cell && grid->isAncestorOf(cell));
        typeText(cell, q("1а2"));
        QTest::keyClick(cell, Qt::Key_Return);
        EXPECT_EQ(beeps.count(), std::string(field) == "KD" ? 1 : 0);
    }
    EXPECT_EQ(text(db().TableDohod, "KD"), "12");
    // The amount column takes any character; the engine refuses what is no number.
    EXPECT_TRUE(waitUntil([&] { return dialogs.count(DialogKind::Error) == 1; }));
}

TEST_F(Editor, PageKeysAndModifiers)
{
    open();
    auto nsprav = [&] { return base().fieldByName("NSPRAV").asInteger(); };
    ASSERT_EQ(nsprav(), 1);
    key(Qt::Key_PageUp);
    EXPECT_EQ(nsprav(), 1);                                   // the first stays current
    key(Qt::Key_PageDown);
    EXPECT_EQ(nsprav(), 2);
    EXPECT_EQ(ed->windowTitle(), q("АНДРЕЕВ ПЁТР "));
    key(Qt::Key_PageDown, Qt::ControlModifier);               // one modifier: nothing
    key(Qt::Key_PageDown, Qt::ShiftModifier);
    key(Qt::Key_PageDown, Qt::AltModifier);
    EXPECT_EQ(nsprav(), 2);
    key(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(nsprav(), 3);
    key(Qt::Key_PageDown);
    EXPECT_EQ(nsprav(), 3);                                   // the last stays current
    key(Qt::Key_PageUp);
    EXPECT_EQ(nsprav(), 2);
    // The lines follow the certificate.
    EXPECT_EQ(db().TableDohod.fieldByName("ID").asInteger(), id2);

    // In a drop-down list the keys move the register only, they do not change the value.
    base().edit();
    base().fieldByName("STATUS").setAsString("1");
    base().post();
    key(Qt::Key_PageUp);
    child("STATUS")->setFocus();
    key(Qt::Key_PageDown);
    EXPECT_EQ(nsprav(), 2);
    EXPECT_EQ(text(base(), "STATUS"), "1");
    EXPECT_FALSE(base().isEditing());
}

TEST_F(Editor, F2RefusedWhileALineIsChanged)
{
    open();
    db().TableDohod.edit();
    key(Qt::Key_F2);
    EXPECT_TRUE(ed->isVisible());
    db().TableDohod.cancel();
    db().TableVychet.edit();
    key(Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier);   // two modifiers still act
    EXPECT_TRUE(ed->isVisible());
    db().TableVychet.cancel();
    key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_TRUE(ed->isVisible());

    // A line being inserted does not hold the window; closing posts it, with its owner.
    db().TableVychet.append();
    db().TableVychet.fieldByName("KOD").setAsString("11");
    key(Qt::Key_F2);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(db().TableVychet.state(), dv::TableState::Browse);
    EXPECT_EQ(db().TableVychet.recordCount(), 3);
    EXPECT_EQ(db().TableVychet.fieldByName("ID").asInteger(), id1);
}

TEST_F(Editor, ClosingPostsAndRefusesAMalformedValue)
{
    open();
    auto *nsprav = child<DbEdit>("NSPRAV");
    nsprav->selectAll();
    typeText(nsprav, q("1А"));
    key(Qt::Key_F2);
    EXPECT_TRUE(ed->isVisible());
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_TRUE(waitUntil([&] { return focused() == static_cast<QWidget *>(nsprav); }));
    nsprav->selectAll();
    typeText(nsprav, q("17"));
    key(Qt::Key_F2);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_FALSE(base().isEditing());
    EXPECT_EQ(base().fieldByName("NSPRAV").asInteger(), 17);
}

// A refused value names the box by the caption the user reads, not by the field's name.
TEST_F(Editor, ARefusedValueNamesTheBoxByItsCaption)
{
    open();
    struct Case
    {
        const char *box, *typed, *says;
    } cases[] = {
        {"NSPRAV", "1А", "«Справка №»"},
        {"NSPRAV", "99999999999999", "для поля «Справка №»"},
        {"DR", "31022000", "неверная дата (значение поля «Дата рождения»)"},
        {"SN", "1.2345", "чем вмещает поле «Сумма налога, переданная на взыскание в налоговый орган»"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        dialogs.clear();
        auto *box = child<DbEdit>(c.box);
        box->setFocus();
        box->selectAll();
        typeText(box, q(c.typed));
        EXPECT_FALSE(box->updateRecord());
        const QStringList errors = dialogs.texts(DialogKind::Error);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(q(c.says))) << errors[0].toStdString();
        EXPECT_FALSE(errors[0].contains(QString::fromLatin1(c.box))) << errors[0].toStdString();
        box->reset();
    }
    base().cancel();
}

TEST_F(Editor, MalformedDateRefusedWhenLeft)
{
    open();
    auto *dr = child<DbEdit>("DR");
    dr->setFocus();
    dr->selectAll();
    typeText(dr, q("31022000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_TRUE(waitUntil([&] { return focused() == static_cast<QWidget *>(dr); }));
    EXPECT_TRUE(base().fieldByName("DR").isNull());
    dr->selectAll();
    typeText(dr, q("28022000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), child("COUNTRY"));
    EXPECT_EQ(base().fieldByName("DR").asDate(), (dv::Date{2000, 2, 28}));
}

TEST_F(Editor, AddressLookupAppendsItsCode)
{
    open();
    auto *rayon = child<dv::ui::DbComboEdit>("RAYON");
    rayon->setFocus();
    typeText(rayon, q("СОВЕТСКИЙ Р-Н"));
    std::string startedOn;
    whenModal([&](QWidget *m) {
        startedOn = text(db().TableSAdr, "KOD");
        EXPECT_EQ(m->windowTitle(), q("Элементы адреса"));
        static_cast<QDialog *>(m)->reject();
    });
    rayon->clickButton();
    EXPECT_EQ(startedOn, "Р-Н");
    EXPECT_EQ(rayon->text(), q("СОВЕТСКИЙ Р-Н"));        // cancelled: nothing changes

    auto *gorod = child<dv::ui::DbComboEdit>("GOROD");
    gorod->setFocus();
    whenModal([&](QWidget *m) {
        db().TableSAdr.findKey({cp("Г")});
        static_cast<QDialog *>(m)->accept();
    });
    gorod->clickButton();
    backFromBook(gorod, q(" Г"));
    EXPECT_EQ(gorod->text(), q(" Г"));
    EXPECT_EQ(gorod->selectedText(), q(" Г"));
    EXPECT_EQ(focused(), gorod);
    key(Qt::Key_Tab);
    EXPECT_EQ(text(base(), "GOROD"), "Г");

    // Choosing on a one-word text looks for that word; absent, the book stays where it was.
    auto *punkt = child<dv::ui::DbComboEdit>("PUNKT");
    punkt->setFocus();
    typeText(punkt, q("ЗАРЕЧНЫЙ"));
    whenModal([&](QWidget *m) {
        startedOn = text(db().TableSAdr, "KOD");
        db().TableSAdr.findKey({cp("П")});
        static_cast<QDialog *>(m)->accept();
    });
    punkt->clickButton();
    backFromBook(punkt, q(" П"));
    EXPECT_EQ(startedOn, "Г");
    EXPECT_EQ(punkt->text(), q("ЗАРЕЧНЫЙ П"));
    EXPECT_EQ(punkt->selectedText(), q(" П"));
}

TEST_F(Editor, CodeLookupsReplaceTheText)
{
    open();
    auto *docum = child<dv::ui::DbComboEdit>("DOCUM");
    docum->setFocus();
    std::string startedOn;
    whenModal([&](QWidget *m) {
        startedOn = text(db().TableSDoc, "KOD");
        db().TableSDoc.findKey({"21"});
        static_cast<QDialog *>(m)->accept();
    });
    docum->clickButton();
    backFromBook(docum, q("21"));
    EXPECT_EQ(startedOn, "01");
    EXPECT_EQ(docum->text(), q("21"));
    EXPECT_EQ(docum->selectedText(), q("21"));
    EXPECT_EQ(text(base(), "DOCUM"), "21");

    auto *region = child<dv::ui::DbComboEdit>("REGION");
    region->setFocus();
    typeText(region, q("2"));   // no such code: the book stays where it stood
    db().TableSReg.findKey({"50"});
    whenModal([&](QWidget *m) {
        startedOn = text(db().TableSReg, "KOD");
        static_cast<QDialog *>(m)->accept();
    });
    region->clickButton();
    EXPECT_EQ(startedOn, "50");
    EXPECT_EQ(text(base(), "REGION"), "50");
}

TEST_F(Editor, GridLookupWritesTheLineCode)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, grid->columnOfField("KD")));
    ASSERT_EQ(db().TableDohod.position(), 1);
    whenModal([&](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), q("Виды доходов"));
        db().TableSDohod.findKey({"6001"});
        static_cast<QDialog *>(m)->accept();
    });
    grid->clickEditButton();
    EXPECT_EQ(text(db().TableDohod, "KD"), "6001");
    EXPECT_EQ(db().TableDohod.position(), 1);
    EXPECT_EQ(db().TableDohod.state(), dv::TableState::Edit);

    db().TableDohod.post();
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField("KS")));
    whenModal([&](QWidget *m) {
        EXPECT_EQ(m->windowTitle(), q("Виды скидок и расходов"));
        static_cast<QDialog *>(m)->accept();
    });
    grid->clickEditButton();
    EXPECT_EQ(text(db().TableDohod, "KS"), "01");

    // A certificate without deduction lines: the chosen code starts its first line.
    while (!db().TableVychet.isEmpty())
        db().TableVychet.deleteRecord();
    ed->pages()->setCurrentIndex(2);
    auto *ded = child<dv::ui::DbGrid>("GridVychet");
    ded->setFocus();
    whenModal([&](QWidget *m) { static_cast<QDialog *>(m)->accept(); });
    ded->clickEditButton();
    ASSERT_EQ(db().TableVychet.recordCount(), 1);
    EXPECT_EQ(text(db().TableVychet, "KOD"), "11");
    EXPECT_EQ(db().TableVychet.fieldByName("ID").asInteger(), id1);
}

TEST_F(Editor, LinesAddedInAGridBelongToTheCertificate)
{
    open();
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<dv::ui::DbGrid>("GridDohod");
    grid->setFocus();
    key(Qt::Key_Insert);
    ASSERT_EQ(db().TableDohod.recordCount(), 3);
    EXPECT_EQ(db().TableDohod.fieldByName("ID").asInteger(), id1);
    EXPECT_EQ(grid->currentIndex().row(), 2);
    // Moving away and back: the line is still the certificate's.
    key(Qt::Key_PageDown);
    key(Qt::Key_PageUp);
    EXPECT_EQ(db().TableDohod.recordCount(), 3);

    dialogs.confirms = {false, true};
    grid->setFocus();
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(db().TableDohod.recordCount(), 3);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(db().TableDohod.recordCount(), 2);
    EXPECT_EQ(dialogs.texts(DialogKind::Confirm).value(0), q("Удалить строку ?"));
}

TEST_F(Editor, SurnameSearch)
{
    open();
    auto *find = child<QLineEdit>("EditFind");
    find->setFocus();
    typeText(find, q("пе"));
    EXPECT_EQ(find->text(), q("ПЕ"));
    EXPECT_EQ(text(base(), "LNAME"), "ПЕТРОВ");
    EXPECT_EQ(base().indexName(), "NSPRAV");
    find->clear();   // empty: the first in name order
    EXPECT_EQ(text(base(), "LNAME"), "АНДРЕЕВ");
    EXPECT_EQ(base().indexName(), "NSPRAV");
    typeText(find, q("Я"));   // after every surname: the last in name order
    EXPECT_EQ(text(base(), "LNAME"), "СИДОРОВ");
}

TEST_F(Editor, SaveDefaults)
{
    open();
    base().edit();
    base().fieldByName("REGION").setAsString("12");
    base().fieldByName("RAYON").setAsString(cp("СОВЕТСКИЙ Р-Н"));
    base().fieldByName("STATUS").setAsString("2");
    base().fieldByName("P3").setAsBoolean(true);
    base().fieldByName("STREET").setAsString(cp("ЛЕНИНА УЛ"));
    base().post();

    dialogs.confirms = {false};
    ed->BtnDefClick();
    dv::IniFile settings(ini());
    EXPECT_FALSE(settings.keyExists("Default", "GNI"));
    ASSERT_EQ(dialogs.count(DialogKind::Confirm), 1);
    EXPECT_EQ(dialogs.last().text,
              q("Сохранить значения по умолчанию\nпри добавлении физического лица ?"));
    EXPECT_FALSE(dialogs.last().cancelIsDefault);

    dialogs.confirms = {true};
    ed->BtnDefClick();
    EXPECT_EQ(settings.readString("Default", "GNI", ""), "7701");
    EXPECT_EQ(settings.readString("Default", "Docum", ""), "01");
    EXPECT_EQ(settings.readString("Default", "Region", ""), "12");
    EXPECT_EQ(utf8(settings.readString("Default", "Rayon", "")), "СОВЕТСКИЙ Р-Н");
    EXPECT_EQ(settings.readString("Default", "Country", "x"), "");
    EXPECT_EQ(settings.readInteger("Default", "Status", 0), 2);
    EXPECT_EQ(settings.readInteger("Default", "Mesto", 0), 1);
    EXPECT_EQ(settings.readString("Default", "P3", ""), "1");
    EXPECT_EQ(settings.readString("Default", "P4", ""), "0");
    EXPECT_FALSE(settings.keyExists("Default", "Street"));
    // The settings line keys are kept.
    EXPECT_EQ(settings.readInteger("Settings", "Perc", 0), 12);
}

TEST_F(Editor, TaxPageFollowsTheCertificate)
{
    fx.writeSettings({{"Settings", {{"Calc", "1"}, {"Perc", "13"}}}});
    open();
    ed->pages()->setCurrentIndex(3);
    EXPECT_EQ(base().fieldByName("SISCH").asFloat(), 130);
    // Reopened on the page "Налоги", the page entry runs again.
    ed->hide();
    base().edit();
    base().fieldByName("SISCH").clear();
    base().post();
    open();
    EXPECT_EQ(ed->pages()->currentIndex(), 3);
    EXPECT_EQ(base().fieldByName("SISCH").asFloat(), 130);
    EXPECT_EQ(focused(), child("NSPRAV"));
    key(Qt::Key_PageDown);
    EXPECT_EQ(base().fieldByName("NSPRAV").asInteger(), 2);
    EXPECT_EQ(base().fieldByName("SOBCH").asFloat(), 1000);
    EXPECT_EQ(child<DbEdit>("SUD")->text(), q("130"));

    // Typed into SOBCH, then "облагаемая": the typed total is used.
    auto *sobch = child<DbEdit>("SOBCH");
    sobch->setFocus();
    sobch->selectAll();
    typeText(sobch, q("500"));
    QTest::mouseClick(child<QWidget>("BtnObl"), Qt::LeftButton);
    EXPECT_EQ(base().fieldByName("SOBL").asFloat(), 500);
    EXPECT_EQ(focused(), sobch);
}

} // namespace
