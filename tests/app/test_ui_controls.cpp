// The data-aware controls over a real data folder: bound boxes, the date box, check box,
// drop-down list, key filter, spin box, wait cursor and form store.
#include "data/Codepage.h"
#include "data/ConfigFolder.h"
#include "ui/DbCheckBox.h"
#include "ui/DbComboBox.h"
#include "ui/DbDateEdit.h"
#include "ui/DbEdit.h"
#include "Fixture.h"
#include "ui/FormStore.h"
#include "GuiApp.h"
#include "ui/KeyFilter.h"
#include "ScriptedDialogs.h"
#include "ui/SpinBox.h"
#include "TempDir.h"
#include "ui/Text.h"
#include "ui/WaitCursor.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include <QClipboard>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

QString q(const char *utf8) { return QString::fromUtf8(utf8); }

/// A window with the controls under test and a second box to move the focus to.
struct Form
{
    QWidget window;
    QVBoxLayout *layout = new QVBoxLayout(&window);
    QLineEdit *other = new QLineEdit(&window);

    template <class W> W *add(W *w)
    {
        layout->addWidget(w);
        return w;
    }
    bool show()
    {
        layout->addWidget(other);
        return showActive(&window);
    }
};

class UiControls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        guiApp();
        fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ПЕТРОВ"}, {"STATUS", "1"}, {"P1", "1"},
                           {"DR", "19700115"}});
        fx.addCertificate({{"NSPRAV", "2"}, {"LNAME", "СИДОРОВ"}, {"STATUS", "2"}});
        fx.db().TableBase.first();
    }
    Table &base() { return fx.db().TableBase; }
    std::string lname() { return utf8(base().fieldByName("LNAME").asString()); }

    Fixture fx;
    ScriptedDialogs dialogs;
};

} // namespace

TEST(UiText, CodePageAtTheBoundary)
{
    EXPECT_EQ(ui::toQ(dv::test::cp("Ёж №5")), q("Ёж №5"));
    EXPECT_EQ(ui::fromQ(q("Щука €")), dv::test::cp("Щука €"));
    EXPECT_FALSE(ui::fromQ(q("漢")).has_value());
    EXPECT_FALSE(ui::fitsCp1251(QChar(0x4E2D)));
    EXPECT_TRUE(ui::fitsCp1251(QChar(0x0451)));   // ё
}

TEST_F(UiControls, BoundEditFollowsTheTableAndWritesBack)
{
    Form f;
    auto *edit = f.add(new ui::DbEdit(&fx.db().SourceBase, "LNAME"));
    ASSERT_TRUE(f.show());
    EXPECT_EQ(edit->text(), q("ПЕТРОВ"));
    EXPECT_EQ(edit->maxLength(), 30);

    base().next();
    EXPECT_EQ(edit->text(), q("СИДОРОВ"));

    edit->setFocus();
    edit->selectAll();
    typeText(edit, q("иванов"));
    edit->setUpperCase(true);
    typeText(edit, q("а"));
    EXPECT_EQ(base().state(), TableState::Edit);
    EXPECT_EQ(edit->text(), q("ивановА"));
    // Moving posts: the pending text goes into the field first.
    base().first();
    EXPECT_EQ(edit->text(), q("ПЕТРОВ"));
    base().last();
    EXPECT_EQ(lname(), "ивановА");
    EXPECT_EQ(dialogs.calls.size(), 0u);
}

TEST_F(UiControls, EscapeRevertsAndLeavingWritesTheField)
{
    Form f;
    auto *edit = f.add(new ui::DbEdit(&fx.db().SourceBase, "LNAME"));
    ASSERT_TRUE(f.show());
    edit->setFocus();
    edit->selectAll();
    typeText(edit, q("Х"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), q("ПЕТРОВ"));
    QTest::keyClick(edit, Qt::Key_End);
    typeText(edit, q("Ы"));
    f.other->setFocus();
    EXPECT_EQ(lname(), "ПЕТРОВЫ");
    EXPECT_EQ(base().state(), TableState::Edit);
}

TEST_F(UiControls, RefusedValueIsReportedAndKeepsTheFocus)
{
    Form f;
    auto *edit = f.add(new ui::DbEdit(&fx.db().SourceBase, "NSPRAV"));
    ASSERT_TRUE(f.show());
    edit->setFocus();
    edit->selectAll();
    typeText(edit, q("123456789012"));   // wider than the field's ten digits
    f.other->setFocus();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_FALSE(dialogs.last().text.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 10000));
    EXPECT_TRUE(edit->isFieldModified());
    EXPECT_EQ(base().fieldByName("NSPRAV").asInteger(), 1);

    // At a post the refusal makes the post fail with the engine's message.
    EXPECT_THROW(base().post(), DbError);
    EXPECT_EQ(base().fieldByName("NSPRAV").asInteger(), 1);
}

TEST_F(UiControls, DateBoxBlankValidAndInvalid)
{
    Form f;
    auto *date = f.add(new ui::DbDateEdit(&fx.db().SourceBase, "DR"));
    ASSERT_TRUE(f.show());
    EXPECT_EQ(date->text(), q("15.01.1970"));

    struct Case { const char *name; const char *typed; bool refused; Date stored; };
    const Case cases[] = {
        {"valid", "05032001", false, Date{2001, 3, 5}},
        {"impossible day", "31022023", true, Date{2001, 3, 5}},
        {"two-digit year", "010299", true, Date{2001, 3, 5}},
        {"leap day", "29022024", false, Date{2024, 2, 29}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        date->setFocus();
        date->selectAll();
        QTest::keyClick(date, Qt::Key_Delete);
        date->setCursorPosition(0);
        typeText(date, q(c.typed));
        f.other->setFocus();
        EXPECT_EQ(dialogs.count(DialogKind::Error), c.refused ? 1 : 0);
        if (c.refused)
            EXPECT_TRUE(QTest::qWaitFor([&] { return date->hasFocus(); }, 10000));
        else
            base().post();
        EXPECT_EQ(base().fieldByName("DR").asDate(), c.stored);
        if (c.refused) {
            date->reset();
            base().cancel();
        }
    }

    // An emptied box clears the field.
    date->setFocus();
    date->selectAll();
    QTest::keyClick(date, Qt::Key_Delete);
    f.other->setFocus();
    base().post();
    EXPECT_TRUE(base().fieldByName("DR").isNull());
    EXPECT_EQ(ui::DbDateEdit::parse(q("__.__.____")), Date{});
}

TEST_F(UiControls, CheckBoxAndDropDownWriteAtOnce)
{
    Form f;
    auto *p1 = f.add(new ui::DbCheckBox(q("1"), &fx.db().SourceBase, "P1"));
    auto *status = f.add(new ui::DbComboBox({q("1"), q("2")}, &fx.db().SourceBase, "STATUS"));
    ASSERT_TRUE(f.show());
    EXPECT_TRUE(p1->isChecked());
    EXPECT_EQ(status->currentText(), q("1"));
    p1->setFocus();
    QTest::keyClick(p1, Qt::Key_Space);
    EXPECT_FALSE(base().fieldByName("P1").asBoolean());
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Down);
    EXPECT_EQ(base().fieldByName("STATUS").asInteger(), 2);
    base().post();
    base().next();
    EXPECT_FALSE(p1->isChecked());
    EXPECT_EQ(status->currentText(), q("2"));
}

TEST(UiKeyFilter, RejectedKeysBeepAndAreDropped)
{
    guiApp();
    QWidget w;
    auto *edit = new QLineEdit(&w);
    ASSERT_TRUE(showActive(&w));
    edit->setFocus();
    ui::KeyFilter::install(edit, ui::KeyFilter::isDigit);
    BeepCounter beeps;
    typeText(edit, q("1a2Я3"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), q("12"));
    EXPECT_EQ(beeps.count(), 2);

    edit->clear();
    beeps.reset();
    ui::KeyFilter::install(edit, {}, true);
    typeText(edit, q("ёжµ漢-"));
    EXPECT_EQ(edit->text(), q("ЁЖµ-"));   // µ has no capital in 1251; 漢 has no place there
    EXPECT_EQ(beeps.count(), 1);
}

// The capitals a box types are the page's own rule (the import capitalises by it too): for every
// 1251 byte the letter's capital where 1251 holds it, the byte itself otherwise.
TEST(UiKeyFilter, CapitalsAreThoseOfTheCodePage)
{
    ui::KeyFilter upper;
    upper.setUpperCase(true);
    for (int b = 32; b < 256; ++b) {
        const QChar typed = ui::charOf(static_cast<unsigned char>(b));
        if (!ui::fitsCp1251(typed))
            continue;
        const QChar qtCapital = typed.toUpper();
        const QChar expected = typed.isLetter() && ui::fitsCp1251(qtCapital) ? qtCapital : typed;
        EXPECT_EQ(ui::charOf(cp::capitalOf1251(static_cast<unsigned char>(b))), expected) << b;
        EXPECT_EQ(upper.decide(typed), expected) << b;
    }
}

TEST(UiKeyFilter, PastedTextGoesThroughTheKeySetAsIfTyped)
{
    guiApp();
    QWidget w;
    auto *edit = new QLineEdit(&w);
    ASSERT_TRUE(showActive(&w));
    edit->setFocus();
    ui::KeyFilter::install(edit, ui::KeyFilter::isDigit);
    edit->setText(q("9-"));   // what the field already holds stays, even outside the set
    edit->setCursorPosition(1);
    BeepCounter beeps;
    QGuiApplication::clipboard()->setText(q("12аб34😀"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), q("91234-"));
    EXPECT_EQ(beeps.count(), 1);

    ui::KeyFilter::install(edit, {}, true);
    edit->clear();
    beeps.reset();
    QGuiApplication::clipboard()->setText(q("петров"));
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), q("ПЕТРОВ"));
    EXPECT_EQ(beeps.count(), 0);
}

TEST(UiSpinBox, LeavingPutsTheValueInRange)
{
    guiApp();
    QWidget w;
    auto *lay = new QVBoxLayout(&w);
    auto *spin = new ui::SpinBox(1, 60, 2, &w);
    auto *other = new QLineEdit(&w);
    lay->addWidget(spin);
    lay->addWidget(other);
    ASSERT_TRUE(showActive(&w));
    struct Case { const char *typed; int value; };
    for (const Case &c : {Case{"75", 60}, Case{"0", 1}, Case{"", 1}, Case{"7", 7}, Case{"123", 12}}) {
        SCOPED_TRACE(c.typed);
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Delete);
        typeText(spin, q(c.typed));
        other->setFocus();
        EXPECT_EQ(spin->value(), c.value);
        EXPECT_EQ(spin->text(), QString::number(c.value));
    }
}

TEST(UiWaitCursor, Nests)
{
    guiApp();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui::WaitCursor::begin();
    ui::WaitCursor::begin();
    ui::WaitCursor::end();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ui::WaitCursor::end();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ui::WaitCursor::end();   // one too many does no harm
    EXPECT_EQ(ui::WaitCursor::depth(), 0);
}

TEST(UiFormStore, DefaultPlaceIsInTheUsersSettingsFolder)
{
    // a relative XDG_CONFIG_HOME is ignored here as by the settings file
    const char *old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    const QString placed = ui::FormStore::defaultPath();
    ::setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    ui::FormStore::setDefaultPath(QString());
    const QString path = ui::FormStore::defaultPath();
    const std::string expected = dv::userConfigFolder() + "/Dorvesta_R.ini";
    ui::FormStore::setDefaultPath(placed);
    if (old)
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(path.toStdString(), expected);
    EXPECT_FALSE(path.startsWith(QStringLiteral("relative")));
}

TEST(UiFormStore, WindowAndColumnsRoundTrip)
{
    guiApp();
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("Dorvesta_R.ini"));
    {
        ui::FormStore store(path);
        QWidget w;
        w.setGeometry(40, 50, 300, 200);
        store.saveWindow(QStringLiteral("FormMain"), &w);
        store.saveColumnWidths(QStringLiteral("FormMain"), QStringLiteral("RxDBGrid1"), {14, 61, 152});
    }
    ui::FormStore store(path);
    QWidget w;
    ASSERT_TRUE(store.restoreWindow(QStringLiteral("FormMain"), &w));
    EXPECT_EQ(w.size(), QSize(300, 200));
    EXPECT_EQ(store.columnWidths(QStringLiteral("FormMain"), QStringLiteral("RxDBGrid1")),
              (QList<int>{14, 61, 152}));
    EXPECT_FALSE(store.restoreWindow(QStringLiteral("FormTbl"), &w));
    EXPECT_TRUE(store.columnWidths(QStringLiteral("FormTbl"), QStringLiteral("Grid")).isEmpty());
}
