// The rules in the editor: the place each rule leads to, and the strip under the pages that
// lists the rules' findings for the certificate on screen.
#include "CheckFixture.h"
#include "FaultyFolder.h"
#include "ui/FormStore.h"
#include "GuiApp.h"
#include "editor/RulePlace.h"
#include "editor/RuleStrip.h"
#include "check/RuleTargets.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"
#include "TempDir.h"

#include "ui/DbGrid.h"

#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <map>

using namespace dv;
using namespace dv::test;

namespace {

// Opens the certificate editor over a folder of test certificates and checks it from three sides:
// where a rule's target leads, whether the strip agrees with the check of the whole folder, and
// how the strip follows an edit before it is posted. Each test first adds its certificates and
// lines through fx and then calls openEditor, which builds the reference-book window and the
// editor on the one database that db() returns. Typed text goes from a control to a field of that
// database, the strip refreshes through a posted event, and shown() or rulesShown() runs that
// event before reading the findings back.
class RuleStripTest : public ::testing::Test, public GuiAppInit
{
protected:
    CheckFixture fx;
    TempDir store;
    // Declared before ed because the editor is constructed on *spr. Members are destroyed in
    // reverse order, so the editor also goes first when TearDown has not emptied them.
    std::unique_ptr<TFormSpr> spr;
    std::unique_ptr<TFormSprav> ed;
    Subscription sub;

    Database &db() { return fx.db(); }

    /// The editor over the fixture's folder, as the register shows it (the line filters follow
    /// the current certificate).
    void openEditor()
    {
        // Set before either window is built, so that the form settings live in the temporary
        // folder. The path is static and would outlast this test, which is why TearDown clears it.
        ui::FormStore::setDefaultPath(QString::fromStdString(store.file("Dorvesta_R.ini")));
        fx.writeSettings(CheckFixture::validSettings());
        db().TableBase.first();
        // The subscription below does not exist yet, so the move to the first certificate needs
        // its own call to filter the income and deduction lines.
        db().filterLines();
        // Reruns the filter whenever the current certificate or one of its fields changes. Without
        // it the grids and the strip would go on with the lines of the certificate shown before.
        // The callback captures this, so the handle is kept in the fixture and released in
        // TearDown.
        sub = db().SourceBase.subscribe([this](DataEvent e, const Field *) {
            if (e == DataEvent::RecordChange || e == DataEvent::FieldChange || e == DataEvent::DataSetChange)
                db().filterLines();
        });
        spr = std::make_unique<TFormSpr>(db());
        ed = std::make_unique<TFormSprav>(db(), fx.dir() + "/Dorvesta.ini", *spr);
        ASSERT_TRUE(showActive(ed.get()));
        QApplication::setActiveWindow(ed.get());
    }

    void TearDown() override
    {
        // The editor goes before the book it was built on. The default path is cleared last, so
        // anything the windows store while they are destroyed still lands in the temporary folder.
        ed.reset();
        spr.reset();
        sub.reset();
        ui::FormStore::setDefaultPath({});
    }

    RuleStrip *strip() { return ed->findChild<RuleStrip *>(QStringLiteral("RuleStrip")); }
    // Finds a control by its object name and type, and gives null when there is none. Callers use
    // the result unchecked, so a name passed here must exist in the editor.
    template <class W = QWidget>
    W *child(const char *name) { return ed->findChild<W *>(QString::fromLatin1(name)); }

    /// The strip shows what the rules say now (a refresh waits for the events under way).
    std::vector<std::string> shown()
    {
        handlePosted();
        return described(strip()->findings());
    }
    std::vector<std::string> rulesShown()
    {
        // Called only to let the waiting refresh run; its texts are dropped and the rule names are
        // read from the findings afterwards.
        shown();
        std::vector<std::string> out;
        for (const Finding &f : strip()->findings())
            out.push_back(f.rule);
        return out;
    }
};

} // namespace

// Calls showRuleTarget directly with chosen items, so no certificate has to break the rule in
// question. Only the place is tested here, not the finding.
TEST_F(RuleStripTest, EveryRuleLeadsToItsPageAndField)
{
    const long long id = fx.addCertificate(CheckFixture::validCertificate());
    // Three lines of each kind, so that the items 0 to 2 in the table below all exist as grid
    // rows.
    for (int i = 0; i < 3; ++i) {
        fx.addIncome(id, "1010", "100", "", "");
        fx.addDeduction(id, "01", "100");
    }
    openEditor();
    struct Case
    {
        const char *rule;
        int item;          ///< the finding's line or month
        int page;          ///< the page shown, -1: the page stays as it was
        const char *focus; ///< the control that takes the focus
        int row = -1;      ///< in a grid: the current line
        const char *column = nullptr;
    };
    // Items count from zero. For a rule about a line the item is the grid row; for R28 it is the
    // month, so item 0 leads to P1, 2 to P3 and 11 to P12.
    const Case cases[] = {
        {"R1", -1, -1, "NSPRAV"},
        {"R2", -1, 0, "LNAME"}, {"R3", -1, 0, "FNAME"}, {"R4", -1, 0, "GNI"},
        {"R5", -1, 0, "DOCUM"}, {"R6", -1, 0, "DOCUM"}, {"R7", -1, 0, "SERIA"},
        {"R8", -1, 0, "DR"}, {"R9", -1, 0, "REGION"}, {"R10", -1, 0, "RAYON"},
        {"R11", -1, 0, "GOROD"}, {"R12", -1, 0, "PUNKT"}, {"R13", -1, 0, "STREET"},
        {"R14", -1, 0, "GOROD"}, {"R15", -1, 0, "GOROD"}, {"R16", -1, 0, "DOM"},
        {"R17", -1, 0, "DOM"}, {"R18", -1, 0, "STATUS"}, {"R19", -1, 0, "MESTO"},
        {"R20", -1, 1, "P1"},
        {"R21", 2, 1, "GridDohod", 2, "KD"}, {"R22", 1, 1, "GridDohod", 1, "KS"},
        {"R23", 0, 1, "GridDohod", 0, "SD"}, {"R24", 2, 1, "GridDohod", 2, "KD"},
        {"R25", 1, 1, "GridDohod", 1, "SS"}, {"R26", 0, 1, "GridDohod", 0, "KS"},
        {"R27", 2, 1, "GridDohod", 2, "SS"},
        {"R28", 0, 1, "P1"}, {"R28", 2, 1, "P3"}, {"R28", 11, 1, "P12"},
        {"R29", -1, 1, "SD1"},
        {"R30", 1, 2, "GridVychet", 1, "KOD"}, {"R31", 2, 2, "GridVychet", 2, "SUM"},
        {"R32", 0, 2, "GridVychet", 0, "KOD"},
        {"R33", -1, 3, "SOBCH"}, {"R34", -1, 3, "SISCH"}, {"R35", -1, 3, "SUD"},
        {"R36", -1, 3, "KISCH"}, {"R37", -1, 3, "KUD"}, {"R38", -1, 3, "MISCH"},
        {"R39", -1, 3, "MUD"}, {"R40", -1, 3, "DS"},
    };
    std::set<std::string> covered;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " #" + std::to_string(c.item));
        const auto rule = ruleNamed(c.rule);
        ASSERT_TRUE(rule.has_value());
        covered.insert(c.rule);
        // Page and focus are reset before each case, so a place left over from the previous case
        // cannot pass for the right one. R1 has page -1 and must leave page 1 showing.
        ed->pages()->setCurrentIndex(1);   // somewhere else first
        child("BtnClose")->setFocus();
        ASSERT_TRUE(showRuleTarget(*ed, ruleTarget(*rule), c.item));
        EXPECT_EQ(ed->pages()->currentIndex(), c.page < 0 ? 1 : c.page);
        EXPECT_TRUE(focusWithin(QString::fromLatin1(c.focus)))
            << "focus on " << QApplication::focusWidget()->objectName().toStdString();
        if (c.column) {
            auto *grid = child<ui::DbGrid>(c.focus);
            EXPECT_EQ(grid->currentIndex().row(), c.row);
            EXPECT_EQ(grid->currentIndex().column(), grid->columnOfField(c.column));
            // Cases with a column occur only on pages 1 and 2, so anything other than page 1 means
            // the deduction lines. The table's own position is compared as well, since the grid
            // and the table must agree on the current line.
            Table &lines = c.page == 1 ? db().TableDohod : db().TableVychet;
            EXPECT_EQ(lines.position(), c.row);
        }
    }
    // A set, so the three R28 cases count once: 42 cases give 40 rules.
    EXPECT_EQ(covered.size(), 40u);   // every individual rule
}

// Walks through the folder with the editor's own buttons and compares the strip with the findings
// of one check of the whole folder, certificate by certificate.
TEST_F(RuleStripTest, ShowsWhatTheCheckFindsForEveryCertificate)
{
    addFaultyCertificates(fx, 80, 7);
    const CheckResult folder = fx.run();
    std::map<long long, std::vector<Finding>> byCertificate;
    // Findings with id 0 are not filed under a certificate and take no part in the comparison.
    for (const Finding &f : folder.findings)
        if (f.id != 0)
            byCertificate[f.id].push_back(f);
    // Guards the test itself: with few faulty certificates the loop would mostly compare empty
    // lists.
    ASSERT_GT(byCertificate.size(), 40u);

    openEditor();
    ed->BtnFirstClick();
    int compared = 0;
    for (;;) {
        // The field is read as a floating-point number, so it is rounded to the whole number that
        // keys the map.
        const long long id = std::llround(db().TableBase.fieldByName("ID").asFloat());
        SCOPED_TRACE("certificate " + std::to_string(id));
        // For a certificate without findings the lookup creates an empty list, so the strip must
        // then be empty too. The count below also rules out extra rows such as print notes.
        EXPECT_EQ(shown(), described(byCertificate[id]));
        EXPECT_EQ(strip()->count(), int(byCertificate[id].size()));
        ++compared;
        const Bookmark here = db().TableBase.getBookmark();
        ed->BtnNextClick();
        // On the last certificate the button leaves the record where it is, and the equal bookmark
        // ends the loop. The certificate is counted before the move, so the last one is included
        // in the 80.
        if (db().TableBase.getBookmark().record == here.record)
            break;
    }
    EXPECT_EQ(compared, 80);
}

TEST_F(RuleStripTest, FollowsTheFieldsAsTheyAreLeftAndNeverTakesTheFocus)
{
    const long long id = fx.addCertificate(CheckFixture::certificate({{"SERIA", ""}, {"STATUS", ""}}));
    fx.addIncome(id, "1010", "100", "", "");
    fx.addIncome(id, "", "", "", "");
    fx.writeSettings(CheckFixture::validSettings());
    db().TableBase.first();
    db().TableBase.edit();
    // SD1 and SOBCH are set to the 100 of the first income line, so that at the start only the
    // empty SERIA and STATUS are reported. The 25 typed into the second line later upsets these
    // totals and brings R29 and R33.
    db().TableBase.fieldByName("SD1").setAsString("100");
    db().TableBase.fieldByName("SOBCH").setAsString("100");
    db().TableBase.post();
    openEditor();
    ed->pages()->setCurrentIndex(0);
    EXPECT_EQ(rulesShown(), (std::vector<std::string>{"R7", "R18"}));
    EXPECT_EQ(strip()->item(0)->text(),
              QString::fromUtf8("R7: не заполнен условно-обязательный реквизит \"Серия, номер документа\""));

    // A click on a line takes the user to its field; the strip itself never holds the focus.
    auto *lname = child("LNAME");
    lname->setFocus();
    QTest::mouseClick(strip()->viewport(), Qt::LeftButton, {}, strip()->visualItemRect(strip()->item(0)).center());
    EXPECT_TRUE(focusWithin(QStringLiteral("SERIA")));
    EXPECT_NE(QApplication::focusWidget(), strip());

    // Typing changes nothing until the box is left.
    typeText(QApplication::focusWidget(), QStringLiteral("80 01 654321"));
    // rulesShown() has run any posted refresh by now, so an unchanged list means that typing alone
    // did not reach the strip.
    EXPECT_EQ(rulesShown(), (std::vector<std::string>{"R7", "R18"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return rulesShown() == std::vector<std::string>{"R18"}; }));
    EXPECT_EQ(db().TableBase.state(), TableState::Edit);   // nothing was posted for the strip

    // Clearing the surname: R2 once the box is left.
    lname->setFocus();
    QTest::keyClick(lname, Qt::Key_End);
    // More presses than the surname has letters; the spare ones do nothing in an empty box.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(lname, Qt::Key_Backspace);
    EXPECT_EQ(rulesShown(), (std::vector<std::string>{"R18"}));
    QTest::keyClick(lname, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return rulesShown() == std::vector<std::string>{"R2", "R18"}; }));
    lname->setFocus();
    typeText(lname, QStringLiteral("ПЕТРОВ"));
    QTest::keyClick(lname, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return rulesShown() == std::vector<std::string>{"R18"}; }));

    // A line of the grid: the strip follows the cell once it is written, the line still being
    // edited, and stays so when the grid posts it.
    ed->pages()->setCurrentIndex(1);
    auto *grid = child<ui::DbGrid>("GridDohod");
    grid->setFocus();
    // Row 1 is the second income line, added without a code or an amount. Once it has an amount,
    // its missing code is reported too, as R24.
    grid->setCurrentIndex(grid->model()->index(1, grid->columnOfField("SD")));
    QTest::keyClicks(grid, QStringLiteral("25"));
    // Sent to the widget that has the focus, because typing in the grid opens a cell editor and
    // Return has to reach that editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return db().TableDohod.state() == TableState::Edit; }));
    const std::vector<std::string> withLine{"R18", "R24", "R29", "R33"};
    EXPECT_TRUE(waitUntil([&] { return rulesShown() == withLine; })) << ::testing::PrintToString(rulesShown());
    EXPECT_EQ(db().TableDohod.state(), TableState::Edit);
    EXPECT_EQ(db().TableDohod.position(), 1);
    QTest::keyClick(grid, Qt::Key_Up);   // the line is posted as the grid moves
    ASSERT_TRUE(waitUntil([&] { return db().TableDohod.state() == TableState::Browse; }));
    EXPECT_EQ(rulesShown(), withLine);
    EXPECT_EQ(db().TableDohod.position(), 0);   // the walk left the grid's line where it was
}

// Follows one income line through an edit that is never posted: the strip must show the line as
// edited while the edit lasts, and the stored line after cancel.
TEST_F(RuleStripTest, ShowsALineAsTheGridShowsItBeforeItIsPosted)
{
    const long long id = fx.addCertificate(CheckFixture::certificate({}));
    fx.addIncome(id, "1010", "100", "70", "");   // a discount code not in the book, no amount
    fx.writeSettings(CheckFixture::validSettings());
    openEditor();
    ed->pages()->setCurrentIndex(1);
    // Keeps just R22 and R25, the rules about the discount code and its amount, so that other
    // findings for this certificate do not disturb the comparisons.
    const auto lineRules = [&] {
        std::vector<std::string> out;
        for (const std::string &r : rulesShown())
            if (r == "R22" || r == "R25")
                out.push_back(r);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return lineRules() == std::vector<std::string>{"R22", "R25"}; }))
        << ::testing::PrintToString(rulesShown());

    // "Код скидки" of line 1 cleared and Enter: the strip follows the grid, the line unposted.
    auto *grid = child<ui::DbGrid>("GridDohod");
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField("KS")));
    grid->edit(grid->currentIndex());
    QWidget *cell = QApplication::focusWidget();
    ASSERT_NE(cell, nullptr);
    QTest::keyClick(cell, Qt::Key_End);
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(cell, Qt::Key_Backspace);
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return db().TableDohod.state() == TableState::Edit; }));
    EXPECT_TRUE(waitUntil([&] { return lineRules().empty(); })) << ::testing::PrintToString(rulesShown());
    EXPECT_EQ(db().TableDohod.state(), TableState::Edit);

    // The February box ticked: the grid is left, the line is still not posted, the strip stays.
    auto *february = child("P2");
    // Clicks near the left edge at half height, where the tick itself is; the middle of a wide
    // check box may lie outside the part that reacts.
    QTest::mouseClick(february, Qt::LeftButton, {}, QPoint(4, february->height() / 2));
    EXPECT_TRUE(lineRules().empty()) << ::testing::PrintToString(rulesShown());
    EXPECT_EQ(db().TableDohod.state(), TableState::Edit);
    EXPECT_EQ(utf8(db().TableDohod.fieldByName("KS").asString()), "");

    // The line's edit given up: the stored line is what the strip shows again.
    db().TableDohod.cancel();
    // Cancel brings back the stored code 70, and both findings return with it.
    EXPECT_TRUE(waitUntil([&] { return lineRules() == std::vector<std::string>{"R22", "R25"}; }))
        << ::testing::PrintToString(rulesShown());
}

// Covers rules whose place depends on the field named in the finding, and the print note, which is
// a row of the strip without being a finding.
TEST_F(RuleStripTest, FieldsAFindingNamesAndLinesTheFormLeavesOutLeadToTheirPlace)
{
    const long long id = fx.addCertificate(CheckFixture::certificate({{"SERIA", "80 01\n123456"}}));
    // Two lines more than the 8 that fit on the form, which is what produces the note.
    for (int i = 0; i < 10; ++i)
        fx.addIncome(id, "2000", "100", "", "");
    fx.addDeduction(id, "01", "100");
    openEditor();
    const std::vector<std::string> rules = rulesShown();
    ASSERT_FALSE(rules.empty());
    EXPECT_EQ(rules.back(), "R41");
    EXPECT_EQ(strip()->findings().back().field, "SERIA");
    ASSERT_EQ(strip()->notes().size(), 1u);
    EXPECT_EQ(strip()->notes()[0].text.toStdString(),
              "Печать: на бланке справки 8 строк доходов, заполнено 10; строки после восьмой не будут напечатаны");
    // Notes come after the findings: the note is the last row, at count - 1, and the last finding,
    // R41, is at count - 2.
    ASSERT_EQ(strip()->count(), int(strip()->findings().size()) + 1);
    EXPECT_EQ(strip()->item(strip()->count() - 2)->text().toStdString(),
              "R41: значение реквизита \"Серия, номер документа\" содержит перевод строки");

    struct Case
    {
        const char *rule;
        const char *field;
        int item;
        int page;
        const char *focus;
        const char *column;
    };
    std::vector<Case> cases = {
        {"R41", "NAIM", -1, 2, "NAIM", nullptr},
        {"R42", "KD", 2, 1, "GridDohod", "KD"},
        {"R42", "KS", 3, 1, "GridDohod", "KS"},
        {"R43", "KOD", 0, 2, "GridVychet", "KOD"},
    };
    // For each of these fields the control has the field's own name and is on page 0, so the name
    // serves as both field and expected focus.
    for (const char *field : {"INN", "GNI", "LNAME", "FNAME", "SNAME", "DOCUM", "SERIA", "COUNTRY", "INDEX",
                              "REGION", "RAYON", "GOROD", "PUNKT", "STREET", "DOM", "KORPUS", "KVART"})
        cases.push_back({"R41", field, -1, 0, field, nullptr});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        // None of the cases leads to page 3, so every one of them has to change the page to pass.
        ed->pages()->setCurrentIndex(3);
        child("BtnClose")->setFocus();
        ASSERT_TRUE(showRuleTarget(*ed, findingTarget(*ruleNamed(c.rule), c.field), c.item));
        EXPECT_EQ(ed->pages()->currentIndex(), c.page);
        EXPECT_TRUE(focusWithin(QString::fromLatin1(c.focus)));
        if (c.column) {
            auto *grid = child<ui::DbGrid>(c.focus);
            EXPECT_EQ(grid->currentIndex().row(), c.item);
            EXPECT_EQ(grid->currentIndex().column(), grid->columnOfField(c.column));
        }
    }

    // A click on the note leads to the first line the form leaves out.
    ed->pages()->setCurrentIndex(0);
    // The signal is emitted directly instead of clicking, so the note's row need not be scrolled
    // into view.
    emit strip()->itemClicked(strip()->item(strip()->count() - 1));
    EXPECT_EQ(ed->pages()->currentIndex(), 1);
    // Rows count from zero, so row 8 is the ninth line, the first after the eight that are
    // printed.
    EXPECT_EQ(child<ui::DbGrid>("GridDohod")->currentIndex().row(), 8);
}
