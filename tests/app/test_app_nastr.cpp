// The general settings window over a settings file: defaults on a missing file, the round trip,
// the kind of agent, digit filters, the data-check question, spin limits, the font list.
#include "AppFixture.h"
#include "KeyModifiers.h"

#include "ui/SpinBox.h"
#include "ui/TextBox.h"
#include "app/TFormNastr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>

namespace dv::test {

namespace {

class AppNastr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.setSettingsPath([this] { return path; });
        form.setPrinterFonts([this] { return printerFonts; });
    }
    /// Shows the window (as the register does, modal) and runs act inside it; then closes it
    /// with the button "ОК".
    void run(const std::function<void()> &act = {})
    {
        ModalWatcher watcher([&](QWidget *) {
            if (act)
                act();
            QTest::mouseClick(get<QWidget>("BtnOk"), Qt::LeftButton);
        });
        form.exec();
        ASSERT_TRUE(watcher.seen());
    }
    void page(int i) { get<QTabWidget>("PageControl1")->setCurrentIndex(i); }
    template <class W> W *get(const char *name) { return form.findChild<W *>(QString::fromLatin1(name)); }
    std::string read(const char *section, const char *key)
    {
        return utf8(IniFile(path).readString(section, key, "<missing>"));
    }

    GuiAppInit app;
    TempDir dir;
    std::string path = dir.file("Dorvesta.ini");
    QStringList printerFonts = {QStringLiteral("Times New Roman"), QStringLiteral("Courier New"),
                                QStringLiteral("Arial")};
    ScriptedDialogs dialogs;
    TFormNastr form;
};

} // namespace

TEST_F(AppNastr, MissingFileShowsTheDefaultsAndClosingWritesThemAll)
{
    bool autosave = true;
    int minutes = 0;
    QObject::connect(&form, &TFormNastr::autosaveChanged, [&](bool on, int m) {
        autosave = on;
        minutes = m;
    });
    run([&] {
        EXPECT_EQ(get<QLineEdit>("EditINN")->text(), QString());
        EXPECT_TRUE(get<QRadioButton>("RadioUL")->isChecked());
        EXPECT_TRUE(get<QLineEdit>("EditCompany")->isEnabled());
        EXPECT_FALSE(get<QLineEdit>("EditLName")->isEnabled());
        EXPECT_EQ(get<QLineEdit>("EditYear")->text(), q("2000"));
        EXPECT_EQ(get<QSpinBox>("SpinNFile")->value(), 1);
        EXPECT_FALSE(get<QSpinBox>("SpinNFile")->isEnabled());
        EXPECT_TRUE(get<QCheckBox>("CheckNFileA")->isChecked());
        EXPECT_TRUE(get<QCheckBox>("CheckCheck")->isChecked());
        EXPECT_FALSE(get<QCheckBox>("CheckTimer")->isChecked());
        EXPECT_FALSE(get<QSpinBox>("SpinTimerInt")->isEnabled());
        EXPECT_EQ(get<QSpinBox>("SpinTimerInt")->value(), 10);
        EXPECT_EQ(get<QSpinBox>("SpinPerc")->value(), 12);
        EXPECT_EQ(get<QComboBox>("ComboFont")->currentText(), q("Arial"));   // the first, sorted
    });
    const std::pair<const char *, const char *> expected[] = {
        {"INN", ""}, {"Phone", ""}, {"UL", "1"}, {"FL", "0"}, {"Company", ""}, {"Kod", ""},
        {"LName", ""}, {"FName", ""}, {"SName", ""}, {"FIO", ""}, {"Chief", ""}, {"Acc", ""},
        {"GNI", ""}, {"Year", "2000"}, {"NFileA", "1"}, {"NFile", "1"}, {"Timer", "0"},
        {"TimerInt", "10"}, {"Calc", "0"}, {"Perc", "12"}, {"Font", "Arial"}};
    for (const auto &[key, value] : expected)
        EXPECT_EQ(read("Settings", key), value) << key;
    EXPECT_EQ(read("System", "Check"), "1");
    EXPECT_EQ(read("System", "Ank"), "0");
    EXPECT_FALSE(autosave);
    EXPECT_EQ(minutes, 10);
    EXPECT_TRUE(dialogs.calls.empty());
}

TEST_F(AppNastr, EditedValuesRoundTrip)
{
    BeepCounter beeps;
    run([&] {
        typeText(get<QWidget>("EditINN"), q("77-01a23"));
        typeText(get<QWidget>("EditYear"), q("г"));
        QTest::mouseClick(get<QWidget>("RadioFL"), Qt::LeftButton);
        EXPECT_TRUE(get<QLineEdit>("EditLName")->isEnabled());
        EXPECT_FALSE(get<QLineEdit>("EditCompany")->isEnabled());
        typeText(get<QWidget>("EditLName"), q("иванов"));
        typeText(get<QWidget>("EditChief"), q("Петров П.П."));
        page(1);
        QTest::mouseClick(get<QWidget>("CheckTimer"), Qt::LeftButton);
        auto *minutes = get<ui::SpinBox>("SpinTimerInt");
        EXPECT_TRUE(minutes->isEnabled());
        minutes->selectAll();
        typeText(minutes, q("75"));
        QTest::mouseClick(get<QWidget>("EditGNI"), Qt::LeftButton);
        get<ui::SpinBox>("SpinPerc")->setValue(13);
    });
    EXPECT_EQ(beeps.count(), 3);   // "-", "a" and "г"
    EXPECT_EQ(read("Settings", "INN"), "770123");
    EXPECT_EQ(read("Settings", "Year"), "2000");
    EXPECT_EQ(read("Settings", "UL"), "0");
    EXPECT_EQ(read("Settings", "FL"), "1");
    EXPECT_EQ(read("Settings", "LName"), "ИВАНОВ");
    EXPECT_EQ(read("Settings", "Chief"), "Петров П.П.");   // letters as typed
    EXPECT_EQ(read("Settings", "Timer"), "1");
    EXPECT_EQ(read("Settings", "TimerInt"), "60");   // out of range: the nearest limit
    EXPECT_EQ(read("Settings", "Perc"), "13");

    // Shown again from the file.
    run([&] {
        EXPECT_TRUE(get<QRadioButton>("RadioFL")->isChecked());
        EXPECT_EQ(get<QLineEdit>("EditLName")->text(), q("ИВАНОВ"));
        EXPECT_EQ(get<QSpinBox>("SpinTimerInt")->value(), 60);
    });
}

TEST_F(AppNastr, KindOfAgentFollowsBothKeys)
{
    struct Case { const char *ul; const char *fl; bool legal; bool natural; const char *ulWritten; };
    for (const Case &c : {Case{"1", "1", false, true, "0"}, Case{"0", "0", false, false, "0"},
                          Case{"1", "0", true, false, "1"}}) {
        SCOPED_TRACE(std::string(c.ul) + c.fl);
        IniFile(path).writeString("Settings", "UL", c.ul);
        IniFile(path).writeString("Settings", "FL", c.fl);
        run([&] {
            EXPECT_EQ(get<QRadioButton>("RadioUL")->isChecked(), c.legal);
            EXPECT_EQ(get<QRadioButton>("RadioFL")->isChecked(), c.natural);
        });
        EXPECT_EQ(read("Settings", "UL"), c.ulWritten);
    }
}

TEST_F(AppNastr, TurningTheDataCheckOffAsks)
{
    dialogs.confirms = {false, true, false};
    run([&] {
        page(1);
        auto *check = get<QCheckBox>("CheckCheck");
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_TRUE(check->isChecked());          // Cancel ticks it again
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_FALSE(check->isChecked());         // OK leaves it clear
        QTest::mouseClick(get<QWidget>("CheckAnk"), Qt::LeftButton);
        EXPECT_TRUE(check->isChecked());          // asked again while clear; Cancel ticks it
        QTest::mouseClick(get<QWidget>("CheckCalc"), Qt::LeftButton);   // check on: no question
    });
    ASSERT_EQ(dialogs.count(DialogKind::Confirm), 3);
    EXPECT_EQ(dialogs.calls[0].text, q("Уверены, что хотите отключить проверку ?"));
    EXPECT_TRUE(dialogs.calls[0].cancelIsDefault);
    EXPECT_EQ(read("System", "Check"), "1");
    EXPECT_EQ(read("System", "Ank"), "1");
}

TEST_F(AppNastr, FontListHoldsOnlyTheFourNames)
{
    EXPECT_EQ(TFormNastr::fontChoices({QStringLiteral("Times New Roman Cyr"), QStringLiteral("arial"),
                                       QStringLiteral("Arial Cyr"), QStringLiteral("Verdana")}),
              (QStringList{QStringLiteral("Arial Cyr"), QStringLiteral("Times New Roman Cyr")}));
    IniFile(path).writeString("Settings", "Font", "Times New Roman");
    run([&] { EXPECT_EQ(get<QComboBox>("ComboFont")->currentText(), q("Times New Roman")); });
    // A printer with none of them: the list is empty and the named font stays in the file.
    printerFonts = {QStringLiteral("DejaVu Sans")};
    run([&] { EXPECT_EQ(get<QComboBox>("ComboFont")->count(), 0); });
    EXPECT_EQ(read("Settings", "Font"), "Times New Roman");
}

TEST_F(AppNastr, FailedWriteKeepsTheWindowOpen)
{
    path = dir.file("no-such-folder/Dorvesta.ini");
    int attempts = 0;
    ModalWatcher watcher([&](QWidget *) {
        QTest::mouseClick(get<QWidget>("BtnOk"), Qt::LeftButton);
        attempts = dialogs.count(DialogKind::Error);
        EXPECT_TRUE(form.isVisible());
        path = dir.file("Dorvesta.ini");
        QTest::mouseClick(get<QWidget>("BtnOk"), Qt::LeftButton);
    });
    form.exec();
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(dialogs.calls[0].text.contains(q("no-such-folder")));
    EXPECT_EQ(read("Settings", "Perc"), "12");
}

} // namespace dv::test

namespace dv::test {

// Alt+a in "ИНН" once stored INN=12ab-3: with Alt, Alt+Shift or AltGr a character meets the
// box's key set as the plain key does, in every filtered box of the window.
TEST_F(AppNastr, KeySetsHoldUnderModifiers)
{
    run([&] {
        EXPECT_GE(expectKeySetsUnderModifiers(&form), 3);
        auto *inn = get<QLineEdit>("EditINN");
        ASSERT_NE(inn, nullptr);
        inn->setFocus();
        inn->clear();
        typeText(inn, QStringLiteral("12"));
        QTest::sendKeyEvent(QTest::Click, inn, Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Click, inn, Qt::Key_B, QStringLiteral("b"), Qt::AltModifier | Qt::ShiftModifier);
        QTest::sendKeyEvent(QTest::Click, inn, Qt::Key_Minus, QStringLiteral("-"), Qt::ControlModifier | Qt::AltModifier);
        typeText(inn, QStringLiteral("3"));
        EXPECT_EQ(inn->text(), QStringLiteral("123"));
    });
    EXPECT_EQ(read("Settings", "INN"), "123");
}

} // namespace dv::test
