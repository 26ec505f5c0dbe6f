// From the errors window to the places of its findings in the running program: each line
// followed, the field mended in the editor (the strip empties), the register left on the
// certificate last edited, and the next check no longer listing what was mended.
#include "AppFixture.h"
#include "datafolder/Backup.h"
#include "CheckFixture.h"
#include "datafolder/DataFolder.h"

#include "ui/DbGrid.h"

#include "editor/RulePlace.h"
#include "app/TFormErrors.h"
#include "editor/RuleStrip.h"
#include "editor/TFormSprav.h"
#include "app/TFormNastr.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

namespace dv::test {

namespace {

class AppFollow : public AppTest
{
protected:
    long long zhukov = 0, andreev = 0, sidorov = 0, petrov = 0;

    void SetUp() override
    {
        Database &d = fx.db();
        fx.addRef(d.TableSDoc, "01", "Паспорт");
        for (const char *code : {"02"})
            fx.addRef(d.TableSReg, code, "Регион");
        for (const char *code : {"Р-Н", "УЛ", "С"})
            fx.addRef(d.TableSAdr, code, "Элемент адреса");
        fx.addRef(d.TableSDohod, "1010", "Вознаграждение");
        // Three certificates with findings and one without; number order differs from name order.
        zhukov = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "3"}, {"LNAME", "ЖУКОВ"}, {"SERIA", ""}}));
        andreev = fx.addCertificate(CheckFixture::certificate(
            {{"NSPRAV", "1"}, {"LNAME", "АНДРЕЕВ"}, {"STATUS", ""}, {"SD1", "150"}, {"SOBCH", "150"}}));
        fx.addIncome(andreev, "1010", "100", "", "");
        fx.addIncome(andreev, "9999", "50", "", "");
        sidorov = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}, {"LNAME", "СИДОРОВ"}, {"DS", ""}}));
        petrov = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "4"}, {"LNAME", "ПЕТРОВ"}}));
        Settings s = CheckFixture::validSettings();
        s["Settings"]["FIO"] = "";
        start({}, s);
        base().setIndexName("NAME");   // the register in name order
        base().first();
    }

    TFormErrors &errors() { return windows->FormErrors(); }
    TFormSprav &editor() { return windows->FormSprav(); }
    long long currentId() { return std::llround(base().fieldByName("ID").asFloat()); }

    /// A copy of the open folder's tables where the certificate with this ID is someone else.
    std::string folderWithOtherPerson(long long id)
    {
        namespace fs = std::filesystem;
        const std::string dir = m_other.file("b");
        fs::create_directory(dir);
        for (const auto &entry : fs::directory_iterator(fx.dir()))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
        IniFile(dir + "/Dorvesta.ini").writeString("System", "ShutDown", "Normal");
        Database other;
        other.setDirectory(dir);
        other.openAll();
        Table &t = other.TableBase;
        for (t.first(); !t.eof(); t.next())
            if (std::llround(t.fieldByName("ID").asFloat()) == id) {
                t.edit();
                t.fieldByName("LNAME").setAsString(cp("ИВАНОВА"));
                t.fieldByName("FNAME").setAsString(cp("МАРИЯ"));
                t.post();
            }
        other.closeAll();
        return dir;
    }

    /// The list stays as the check wrote it, all of it dimmed, and no line of it is followed.
    void expectRefused(const QStringList &lines)
    {
        EXPECT_TRUE(errors().isVisible());
        EXPECT_EQ(errors().lines(), lines);
        EXPECT_TRUE(errors().isStale());
        EXPECT_EQ(errors().Memo->extraSelections().size(), lines.size());
        const long long before = currentId();
        dialogs.clear();
        ModalWatcher none;
        for (int line = 0; line < lines.size(); ++line)
            errors().followLine(line);
        EXPECT_FALSE(none.seen());
        EXPECT_EQ(currentId(), before);
        ASSERT_EQ(dialogs.count(DialogKind::Warn), lines.size());
        EXPECT_TRUE(dialogs.last().text.contains(q("Выполните проверку данных снова"))) << dialogs.last().text.toStdString();
    }

    /// Following the line opens the editor on the certificate with this surname.
    void expectFollowedTo(int line, const char *surname)
    {
        std::string shown;
        ModalWatcher watcher([&](QWidget *) {
            shown = field("LNAME");
            QTest::mouseClick(editor().findChild<QPushButton *>(QStringLiteral("BtnClose")), Qt::LeftButton);
        });
        errors().followLine(line);
        EXPECT_TRUE(watcher.seen());
        EXPECT_EQ(shown, surname);
    }

    TempDir m_other;

    std::vector<std::string> stripRules()
    {
        std::vector<std::string> out;
        if (auto *strip = editor().findChild<RuleStrip *>(QStringLiteral("RuleStrip")))
            for (const Finding &f : strip->findings())
                out.push_back(f.rule);
        return out;
    }
};

} // namespace

TEST_F(AppFollow, EachLineLeadsToItsFieldAndTheNextCheckNoLongerListsIt)
{
    main().N6Click();
    ASSERT_TRUE(errors().isVisible());
    const QStringList lines = errors().lines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], q("- АНДРЕЕВ ИВАН СЕРГЕЕВИЧ: не заполнен обязательный реквизит \"Статус\""));

    struct Step
    {
        int line;
        long long id;
        int page;
        const char *control;
        std::vector<std::string> stripBefore, stripAfter;
        std::function<void(QWidget *)> mend;
    };
    const auto typeAndLeave = [](const char *text) {
        return [text](QWidget *box) {
            typeText(box, q(text));
            QTest::keyClick(box, Qt::Key_Tab);
        };
    };
    const std::vector<Step> steps = {
        {1, andreev, 0, "STATUS", {"R18", "R21"}, {"R21"},
         [](QWidget *box) { QTest::keyClick(box, Qt::Key_1); }},
        {2, andreev, 1, "GridDohod", {"R21"}, {},
         [](QWidget *grid) {
             // The first key opens the cell's editor, which takes the others.
             QTest::keyClick(grid, Qt::Key_1);
             typeText(QApplication::focusWidget(), QStringLiteral("010"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             waitUntil([&] { return QApplication::focusWidget() == grid; });   // the cell editor closed
             QTest::keyClick(grid, Qt::Key_Up);   // the line is posted as the grid moves
         }},
        {3, zhukov, 0, "SERIA", {"R7"}, {}, typeAndLeave("80 01 654321")},
        {4, sidorov, 3, "DS", {"R40"}, {}, typeAndLeave("15012001")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(lines[step.line].toStdString());
        bool checked = false;
        ModalWatcher watcher([&](QWidget *w) {
            ASSERT_EQ(w, static_cast<QWidget *>(&editor()));
            ASSERT_TRUE(waitUntil([&] { return focusWithin(q(step.control)); }))
                << "focus on " << QApplication::focusWidget()->objectName().toStdString();
            EXPECT_EQ(editor().pages()->currentIndex(), step.page);
            EXPECT_EQ(currentId(), step.id);
            EXPECT_TRUE(waitUntil([&] { return stripRules() == step.stripBefore; }));
            step.mend(QApplication::focusWidget());
            EXPECT_TRUE(waitUntil([&] { return stripRules() == step.stripAfter; }));
            checked = true;
            QTest::mouseClick(editor().findChild<QPushButton *>(QStringLiteral("BtnClose")), Qt::LeftButton);
        });
        errors().followLine(step.line);
        EXPECT_TRUE(checked);
        EXPECT_FALSE(editor().isVisible());
        // The register stays in its order, on the certificate last edited; the errors window
        // keeps its list and marks the lines of that certificate.
        EXPECT_EQ(base().indexName(), "NAME");
        EXPECT_EQ(currentId(), step.id);
        EXPECT_TRUE(errors().isVisible());
        EXPECT_EQ(errors().lines(), lines);
        EXPECT_TRUE(errors().isEdited(step.line));
    }
    EXPECT_FALSE(errors().isEdited(0));

    // Moving on in the editor from a followed line: the register ends on the certificate the
    // editor showed last, in its own order (after ЖУКОВ by name comes ПЕТРОВ).
    ModalWatcher onward([&](QWidget *) {
        ASSERT_TRUE(waitUntil([&] { return focusWithin(QStringLiteral("SERIA")); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        EXPECT_EQ(currentId(), petrov);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    });
    errors().followLine(3);
    EXPECT_TRUE(onward.seen());
    EXPECT_EQ(currentId(), petrov);
    EXPECT_EQ(base().indexName(), "NAME");

    // The settings line opens the settings window on the key.
    bool settingsShown = false;
    ModalWatcher nastr([&](QWidget *w) {
        ASSERT_EQ(w, static_cast<QWidget *>(&windows->FormNastr()));
        ASSERT_TRUE(waitUntil([&] { return focusWithin(QStringLiteral("EditFIO")); }));
        EXPECT_EQ(w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentIndex(), 0);
        typeText(QApplication::focusWidget(), q("ИВАНОВ И.И."));
        settingsShown = true;
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    errors().followLine(0);
    EXPECT_TRUE(settingsShown);

    // The next check finds nothing; the register is back on the certificate it stood on.
    main().N6Click();
    EXPECT_TRUE(errors().lines().isEmpty()) << errors().lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(currentId(), petrov);
}

TEST_F(AppFollow, EverySettingsRuleLeadsToItsPageAndBox)
{
    struct Case { const char *rule; int page; const char *box; const char *field = ""; };
    const Case cases[] = {
        {"S1", 1, "EditYear"}, {"S2", 1, "EditYear"}, {"S3", 0, "EditINN"}, {"S4", 0, "EditINN"},
        {"S5", 0, "EditINN"}, {"S6", 0, "EditCompany"}, {"S7", 0, "EditKod"}, {"S8", 0, "EditKod"},
        {"S9", 0, "EditLName"}, {"S10", 0, "EditFName"}, {"S11", 0, "EditFIO"}, {"S12", 1, "EditGNI"},
        {"S14", 0, "EditINN"},
        // A value too long: the key the finding names.
        {"S13", 0, "EditINN", "INN"}, {"S13", 0, "EditKod", "Kod"}, {"S13", 0, "EditCompany", "Company"},
        {"S13", 0, "EditLName", "LName"}, {"S13", 0, "EditFName", "FName"}, {"S13", 0, "EditSName", "SName"},
        {"S13", 0, "EditFIO", "FIO"}, {"S13", 0, "EditPhone", "Phone"}, {"S13", 1, "EditGNI", "GNI"},
        {"S13", 1, "EditYear", "Year"},
    };
    TFormNastr &nastr = windows->FormNastr();
    ASSERT_TRUE(showActive(&nastr));
    auto *pages = nastr.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.rule) + " " + c.field);
        const auto rule = ruleNamed(c.rule);
        ASSERT_TRUE(rule.has_value());
        pages->setCurrentIndex(1 - c.page);
        // A natural person's names are disabled for a legal person: the box is shown all the same.
        ASSERT_TRUE(showRuleTarget(nastr, findingTarget(*rule, c.field), -1));
        EXPECT_EQ(pages->currentIndex(), c.page);
        QWidget *box = nastr.findChild<QWidget *>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        if (box->isEnabled())
            EXPECT_TRUE(focusWithin(QString::fromLatin1(c.box)));
    }
    nastr.hide();
}

TEST_F(AppFollow, ACertificateNoLongerInTheRegisterIsReported)
{
    main().N6Click();
    ASSERT_EQ(errors().lines().size(), 5);
    // ЖУКОВ's line is the fourth; the certificate goes before the line is followed.
    while (currentId() != zhukov)
        base().next();
    dialogs.confirms = {true};
    main().N5Click();
    ModalWatcher none;
    errors().followLine(3);
    EXPECT_FALSE(none.seen());
    EXPECT_EQ(dialogs.count(DialogKind::Warn), 1);
    EXPECT_EQ(dialogs.last().text, q("Справка не найдена: она удалена или не показана в реестре."));
}

TEST_F(AppFollow, AListOfAnotherFolderIsNotFollowed)
{
    main().N6Click();
    const QStringList lines = errors().lines();
    ASSERT_EQ(lines.size(), 5);
    ASSERT_TRUE(lines[4].contains(q("СИДОРОВ"))) << lines[4].toStdString();
    const std::string b = folderWithOtherPerson(sidorov);

    // "Сервис" → "Папка данных…" → "Открыть папку…": the same IDs name other people there.
    dialogs.folders = {QString::fromStdString(b)};
    ModalWatcher watcher([&](QWidget *w) { w->findChild<QPushButton *>(QStringLiteral("BtnBrowse"))->click(); });
    main().findChild<QAction *>(QStringLiteral("NFolder"))->trigger();
    ASSERT_TRUE(watcher.seen());
    ASSERT_EQ(absoluteFolder(main().dataFolder()), absoluteFolder(b));
    expectRefused(lines);

    // The check run again on the folder open: its list is followed.
    main().N6Click();
    ASSERT_FALSE(errors().isStale());
    ASSERT_EQ(errors().lines().size(), 5);
    EXPECT_TRUE(errors().lines()[4].contains(q("ИВАНОВА"))) << errors().lines()[4].toStdString();
    EXPECT_EQ(errors().Memo->extraSelections().size(), 0);
    expectFollowedTo(4, "ИВАНОВА");
}

TEST_F(AppFollow, AListOfTablesSinceRestoredIsNotFollowed)
{
    main().findChild<QAction *>(QStringLiteral("NBackup"))->trigger();
    const auto backups = Backup::list(fx.dir());
    ASSERT_EQ(backups.size(), 1u);
    main().N6Click();
    const QStringList lines = errors().lines();
    ASSERT_EQ(lines.size(), 5);
    dialogs.clear();
    dialogs.files = {QString::fromStdString(backups[0])};
    dialogs.confirms = {true};
    main().findChild<QAction *>(QStringLiteral("NRestore"))->trigger();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    ASSERT_TRUE(base().isOpen());
    expectRefused(lines);
}

TEST_F(AppFollow, AnImportAddsCertificatesAndTheListStillLeadsToItsOwn)
{
    main().N6Click();
    const QStringList lines = errors().lines();
    ASSERT_EQ(lines.size(), 5);
    TempDir csv;
    writeBytes(csv.file("base.csv"), "LNAME,FNAME\nИВАНОВА,МАРИЯ\n");
    dialogs.fileLists = {{QString::fromStdString(csv.file("base.csv"))}};
    dialogs.reports = {true};
    main().findChild<QAction *>(QStringLiteral("NImport"))->trigger();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
    ASSERT_EQ(base().recordCount(), 5);
    // The rows were added to the tables open; the IDs listed still name the same certificates.
    EXPECT_FALSE(errors().isStale());
    EXPECT_EQ(errors().lines(), lines);
    expectFollowedTo(4, "СИДОРОВ");
    expectFollowedTo(3, "ЖУКОВ");
}

} // namespace dv::test
