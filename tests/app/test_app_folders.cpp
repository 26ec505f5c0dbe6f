// Data folders in the program: the start window when no folder is known, creating one, the next
// start opening it directly, switching and back, a vanished recent folder, a busy folder, and
// the new year started from the window.
#include "AppFixture.h"

#include "datafolder/DataFolder.h"
#include "app/DataFolderWindow.h"
#include "ui/DbGrid.h"
#include "datafolder/NewYear.h"
#include "datafolder/FolderInit.h"
#include "Immutable.h"
#include "ui/NewFolderDialog.h"
#include "FramedWindow.h"
#include "RealDisplay.h"
#include "app/RecentFolders.h"
#include "app/StartFolder.h"
#include "StoredText.h"
#include "XInput.h"

#include <QAction>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dv::test {

namespace {

/// Runs the test in an empty working directory, with its own placement store and program folder.
class AppFolders : public ::testing::Test
{
protected:
    AppFolders()
    {
        ui::FormStore::setDefaultPath(QString::fromStdString(store.file("Dorvesta_R.ini")));
        m_oldCwd = fs::current_path();
        fs::current_path(home.path());
    }
    ~AppFolders() override
    {
        windows.reset();
        fs::current_path(m_oldCwd);
        ui::FormStore::setDefaultPath(QString());
    }

    std::string programDir() const { return program.path() + "/"; }

    /// A data folder of its own (tables, standard reference books, own settings file) with the
    /// certificates named.
    std::string makeFolder(const std::string &name, std::initializer_list<const char *> surnames, const char *year)
    {
        const std::string dir = home.file(name);
        createDataFolder(dir, [&](Database &db) {
            int n = 0;
            for (const char *s : surnames) {
                db.TableBase.append();
                db.TableBase.fieldByName("ID").setAsInteger(++n);
                db.TableBase.fieldByName("NSPRAV").setAsInteger(n);
                db.TableBase.fieldByName("LNAME").setAsString(cp(s));
                db.TableBase.post();
            }
        });
        writeNewFolderSettings(dir, programDir(), std::stoi(year));
        return absoluteFolder(dir);
    }

    /// Starts the register window on a folder.
    void startOn(const std::string &folder)
    {
        windows = std::make_unique<AppWindows>(StartOptions{{}, programDir(), folder});
        main().show();
    }
    /// Starts on a new year's folder carried over from one with a certificate of АНДРЕЕВ.
    void startOnACarriedCertificate()
    {
        const std::string old = makeFolder("2024", {"АНДРЕЕВ"}, "2024");
        const std::string next = home.file("2025");
        {
            Database db;
            db.setDirectory(old);
            db.openAll();
            carryOverYear(db.TableBase, old, old + "/Dorvesta.ini", next);
            db.closeAll();
        }
        startOn(absoluteFolder(next));
    }
    TFormMain &main() { return windows->FormMain(); }
    std::string surname()
    {
        return utf8(main().db().TableBase.fieldByName("LNAME").asString());
    }
    QString folderPanel() { return main().findChild<QLabel *>(QStringLiteral("FolderPanel"))->text(); }
    static QPushButton *button(QWidget *w, const char *name)
    {
        return w->findChild<QPushButton *>(QString::fromLatin1(name));
    }

    GuiAppInit app;
    TempDir store, program, home;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;

private:
    fs::path m_oldCwd;
};

/// The texts of the start window's list, one per folder (its first line, the path).
QStringList listedFolders(QWidget *w)
{
    QStringList out;
    auto *list = w->findChild<QListWidget *>(QStringLiteral("RecentList"));
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->data(Qt::UserRole).toString();
    return out;
}

} // namespace

TEST(FolderArgument, SwitchesAreNotFolders)
{
    struct Case { const char *name; QStringList args; QString folder; };
    const Case cases[] = {
        {"none", {}, {}},
        {"pack and rebuild", {QStringLiteral("/P"), QStringLiteral("/r")}, {}},
        {"an unknown switch", {QStringLiteral("/PACK")}, {}},
        {"a dash switch", {QStringLiteral("-P")}, {}},
        {"a relative folder after a switch", {QStringLiteral("/P"), QStringLiteral("2025")}, QStringLiteral("2025")},
        {"an absolute folder", {QStringLiteral("/home/user/2025")}, QStringLiteral("/home/user/2025")},
        {"a top-level folder that exists", {QStringLiteral("/tmp")}, QStringLiteral("/tmp")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folderArgument(c.args), c.folder);
    }
}

TEST_F(AppFolders, NothingKnownShowsTheStartWindowCreateOpensTheRegisterAndTheNextStartOpensItDirectly)
{
    // The name of a folder that does not exist yet is typed; the folder is made.
    dialogs.newFolders = {QString::fromStdString(home.file("2025"))};
    QStringList seenList;
    ModalWatcher watcher([&](QWidget *w) {
        seenList = listedFolders(w);
        button(w, "BtnCreate")->click();
    });
    const QString folder = chooseStartFolder({}, programDir()).folder;
    ASSERT_TRUE(watcher.seen());
    EXPECT_EQ(watcher.title(), q("Папка данных"));
    EXPECT_TRUE(seenList.isEmpty());
    ASSERT_EQ(folder.toStdString(), absoluteFolder(home.file("2025")));
    EXPECT_TRUE(isDataFolder(folder.toStdString()));
    // The new folder has its own settings file, with a clean start and last year to report on.
    EXPECT_EQ(IniFile(home.file("2025/Dorvesta.ini")).readString("System", "ShutDown", ""), "Normal");
    EXPECT_EQ(IniFile(home.file("2025/Dorvesta.ini")).readString("Settings", "Year", ""),
              std::to_string(QDate::currentDate().year() - 1));
    EXPECT_EQ(dialogs.unscripted(), 0);

    startOn(folder.toStdString());
    EXPECT_TRUE(main().isStartedUp());
    EXPECT_TRUE(dialogs.texts(DialogKind::Inform).isEmpty());   // no unclean-shutdown notice
    EXPECT_TRUE(main().db().TableBase.isEmpty());
    EXPECT_FALSE(main().db().TableSDoc.isEmpty());               // the standard reference books
    EXPECT_EQ(folderPanel(), folder);
    EXPECT_EQ(main().settingsPath(), home.file("2025/Dorvesta.ini"));
    main().close();
    windows.reset();

    // The next start: no window, the same folder.
    ModalWatcher none;
    EXPECT_EQ(chooseStartFolder({}, programDir()).folder, folder);
    QApplication::processEvents();
    EXPECT_FALSE(none.seen());
}

TEST_F(AppFolders, CreateTakesAnEmptyOrNewFolderAndRefusesTheRestClearly)
{
    fs::create_directory(home.file("empty"));
    fs::create_directory(home.file("papers"));
    std::ofstream(home.file("papers/letter.txt")) << "x";
    std::ofstream(home.file("file")) << "x";
    const std::string data = makeFolder("data", {"АНДРЕЕВ"}, "2024");
    fs::create_directory(home.file("locked"));
    Immutable locked(home.file("locked"));

    struct Case { const char *name; std::string typed; const char *error; };
    const Case cases[] = {
        {"a new folder", home.file("new2025"), nullptr},
        {"an existing empty folder", home.file("empty"), nullptr},
        {"a new folder in a missing one", home.file("missing/2025"), "не найдена"},
        {"a folder with other files", home.file("papers"), "не пуста"},
        {"a file", home.file("file"), "это файл"},
        {"a data folder", data, "уже есть таблицы данных"},
        {"in a folder that cannot be written", home.file("locked/2025"), "нет права на запись"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed == home.file("locked/2025") && !locked.ok())
            continue;
        dialogs.clear();
        dialogs.newFolders = {QString::fromStdString(c.typed)};
        DataFolderWindow w(programDir());
        w.BtnCreateClick();
        const QStringList errors = dialogs.texts(DialogKind::Error);
        if (!c.error) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(w.chosenFolder().toStdString(), absoluteFolder(c.typed));
            EXPECT_TRUE(isDataFolder(c.typed));
            continue;
        }
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains(q(c.error))) << errors[0].toStdString();
        EXPECT_EQ(dialogs.count(DialogKind::ChooseNewFolder), 2);   // offered again, then cancelled
        EXPECT_TRUE(w.chosenFolder().isEmpty());
    }
    // A refused name mended in the same go.
    dialogs.clear();
    dialogs.newFolders = {QString::fromStdString(home.file("missing/2025")), QString::fromStdString(home.file("2025"))};
    DataFolderWindow w(programDir());
    w.BtnCreateClick();
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_EQ(w.chosenFolder().toStdString(), absoluteFolder(home.file("2025")));
    EXPECT_TRUE(isDataFolder(home.file("2025")));
    // Nothing was made where it was refused.
    EXPECT_FALSE(fs::exists(home.file("missing")));
    EXPECT_FALSE(holdsAnyTable(home.file("papers")));
    EXPECT_FALSE(fs::exists(home.file("locked/2025")));
    EXPECT_EQ(IniFile(data + "/Dorvesta.ini").readString("Settings", "Year", ""), "2024");
}

TEST_F(AppFolders, ANewFolderTakesTheAgentFromTheSettingsInUse)
{
    // The settings file of the folder open now: an agent, options, defaults, and what belongs to
    // that folder alone.
    const std::string inUse = home.file("inuse.ini");
    {
        IniFile ini(inUse);
        for (const auto &[key, value] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"INN", "0274000001"}, {"Company", "ООО РОМАШКА"}, {"FL", "0"}, {"UL", "1"}, {"Kod", "027401001"},
                 {"FIO", "ИВАНОВ И.И."}, {"Chief", "Петров П.П."}, {"Acc", "Сидорова С.С."}, {"GNI", "0274"},
                 {"Phone", "2-22-22"}, {"Perc", "13"}, {"Year", "2019"}, {"NFile", "7"}})
            ini.writeString("Settings", key, cp(value));
        ini.writeString("Default", "Docum", "21");
        ini.writeString("Default", "Gorod", cp("УФА"));
        ini.writeString("Default", "P3", "1");
        ini.writeString("System", "LastID", "40");
        ini.writeString("System", "ShutDown", "Error");
    }
    dialogs.newFolders = {QString::fromStdString(home.file("new"))};
    DataFolderWindow w(programDir());
    w.setTemplateSettings(inUse);
    w.BtnCreateClick();
    ASSERT_TRUE(dialogs.texts(DialogKind::Error).isEmpty());
    const IniFile made(home.file("new/Dorvesta.ini"));
    struct Case { const char *section, *key, *expected; };
    const std::string lastYear = std::to_string(QDate::currentDate().year() - 1);
    const Case cases[] = {
        {"Settings", "INN", "0274000001"}, {"Settings", "Company", "ООО РОМАШКА"}, {"Settings", "UL", "1"},
        {"Settings", "FL", "0"},           {"Settings", "Kod", "027401001"},     {"Settings", "FIO", "ИВАНОВ И.И."},
        {"Settings", "Chief", "Петров П.П."}, {"Settings", "Acc", "Сидорова С.С."}, {"Settings", "GNI", "0274"},
        {"Settings", "Phone", "2-22-22"},  {"Settings", "Perc", "13"},
        {"Settings", "Year", lastYear.c_str()},   // the new folder's own year and numbering
        {"Settings", "NFile", "1"},        {"Default", "Docum", "21"},           {"Default", "Gorod", "УФА"},
        {"Default", "P3", "1"},            {"System", "LastID", ""},             {"System", "ShutDown", "Normal"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(utf8(made.readString(c.section, c.key, "")), c.expected);
    }
}

TEST_F(AppFolders, TheNewFolderDialogGivesTheFolderTypedWhetherOrNotItExists)
{
    ui::NewFolderDialog d(q("Новая папка данных"), QString::fromStdString(home.path()), QStringLiteral("2025"));
    auto *name = d.findChild<QLineEdit *>(QStringLiteral("EditName"));
    auto *where = d.findChild<QLineEdit *>(QStringLiteral("EditParent"));
    auto *ok = d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    struct Case { const char *name; QString parent, typed; std::string folder; };
    const Case cases[] = {
        {"the name offered", QString::fromStdString(home.path()), QStringLiteral("2025"), home.file("2025")},
        {"a name typed with spaces around", QString::fromStdString(home.path()), QStringLiteral(" god2026 "),
         home.file("god2026")},
        {"a path below", QString::fromStdString(home.path()), QStringLiteral("agent/2025/"), home.file("agent/2025")},
        {"a path of its own", QString::fromStdString(home.path()), QStringLiteral("/tmp/x/2025"), "/tmp/x/2025"},
        {"no name", QString::fromStdString(home.path()), QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        where->setText(c.parent);
        name->setText(c.typed);
        EXPECT_EQ(d.folder().toStdString(), c.folder);
        EXPECT_EQ(ok->isEnabled(), !c.folder.empty());
        EXPECT_EQ(ok->text(), q("Создать"));
    }
    EXPECT_FALSE(fs::exists(home.file("2025")));   // the dialog only asks
}

TEST_F(AppFolders, TheWorkingDirectoryAndTheCommandLineComeFirst)
{
    const std::string a = makeFolder("a", {"АНДРЕЕВ"}, "2024");
    const std::string b = makeFolder("b", {"БОРИСОВ"}, "2025");
    RecentFolders().remember(QString::fromStdString(a));
    {
        ModalWatcher none;
        EXPECT_EQ(chooseStartFolder({QStringLiteral("/R"), QString::fromStdString(b)}, programDir()).folder.toStdString(), b);
        fs::current_path(b);
        const StartChoice here = chooseStartFolder({}, programDir());
        EXPECT_EQ(here.folder.toStdString(), b);
        EXPECT_TRUE(here.workingDirectory);
        fs::current_path(home.path());
        EXPECT_EQ(chooseStartFolder({}, programDir()).folder.toStdString(), a);
        QApplication::processEvents();
        EXPECT_FALSE(none.seen());
    }

    // A FOLDER that is not a data folder is said so, and the start window offers the others.
    QString note;
    ModalWatcher watcher([&](QWidget *w) {
        note = w->findChild<QLabel *>(QStringLiteral("NoteLabel"))->text();
        button(w, "BtnExit")->click();
    });
    EXPECT_TRUE(chooseStartFolder({QString::fromStdString(home.file("nothing"))}, programDir()).folder.isEmpty());
    EXPECT_TRUE(note.contains(q("не найдена"))) << note.toStdString();
}

TEST_F(AppFolders, AVanishedRecentFolderIsSaidAndLeftOut)
{
    const std::string a = makeFolder("a", {"АНДРЕЕВ"}, "2024");
    const std::string b = makeFolder("b", {"БОРИСОВ"}, "2025");
    RecentFolders recent;
    recent.remember(QString::fromStdString(a));
    recent.remember(QString::fromStdString(b));   // the last one
    fs::remove_all(b);

    QString note;
    QStringList listed, texts;
    ModalWatcher watcher([&](QWidget *w) {
        note = w->findChild<QLabel *>(QStringLiteral("NoteLabel"))->text();
        listed = listedFolders(w);
        auto *list = w->findChild<QListWidget *>(QStringLiteral("RecentList"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        button(w, "BtnOpen")->click();
    });
    const QString chosen = chooseStartFolder({}, programDir()).folder;
    ASSERT_TRUE(watcher.seen());
    EXPECT_TRUE(note.contains(QString::fromStdString(b))) << note.toStdString();
    EXPECT_EQ(listed, QStringList{QString::fromStdString(a)});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(q("2024 год"))) << texts[0].toStdString();
    EXPECT_EQ(chosen.toStdString(), a);
    EXPECT_EQ(RecentFolders().list(), QStringList{QString::fromStdString(a)});
}

TEST_F(AppFolders, SwitchingSavesTheOpenFolderOpensTheOtherAndComesBack)
{
    const std::string a = makeFolder("a", {"АНДРЕЕВ"}, "2024");
    const std::string b = makeFolder("b", {"БОРИСОВ", "ВАСИЛЬЕВ"}, "2025");
    startOn(a);
    ASSERT_EQ(surname(), "АНДРЕЕВ");
    // A change not yet posted goes into the table before it closes.
    main().db().TableBase.edit();
    main().db().TableBase.fieldByName("FNAME").setAsString(cp("АНДРЕЙ"));

    ASSERT_TRUE(main().switchFolder(b));
    EXPECT_EQ(surname(), "БОРИСОВ");
    EXPECT_EQ(main().db().TableBase.recordCount(), 2);
    EXPECT_EQ(folderPanel().toStdString(), b);
    EXPECT_EQ(main().settingsPath(), b + "/Dorvesta.ini");
    EXPECT_EQ(IniFile(a + "/Dorvesta.ini").readString("System", "ShutDown", ""), "Normal");
    EXPECT_EQ(IniFile(b + "/Dorvesta.ini").readString("System", "ShutDown", ""), "Error");
    EXPECT_EQ(RecentFolders().last().toStdString(), b);

    // Back through the window: the old folder is in its list.
    ModalWatcher watcher([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("RecentList"));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString().toStdString() == a)
                list->setCurrentRow(i);
        button(w, "BtnOpen")->click();
    });
    main().NFolderClick();
    ASSERT_TRUE(watcher.seen());
    EXPECT_EQ(surname(), "АНДРЕЕВ");
    EXPECT_EQ(utf8(main().db().TableBase.fieldByName("FNAME").asString()), "АНДРЕЙ");
    EXPECT_EQ(folderPanel().toStdString(), a);
    EXPECT_TRUE(dialogs.texts(DialogKind::Error).isEmpty());
}

TEST_F(AppFolders, AFolderHeldByAnotherCopyIsRefusedAndTheCurrentOneStaysOpen)
{
    const std::string a = makeFolder("a", {"АНДРЕЕВ"}, "2024");
    const std::string b = makeFolder("b", {"БОРИСОВ"}, "2025");
    Database other;   // as another running copy holds it, with its run mark
    other.setDirectory(b);
    other.openAll();
    IniFile(b + "/Dorvesta.ini").writeString("System", "ShutDown", "Error");
    startOn(a);
    EXPECT_FALSE(main().switchFolder(b));
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.last().kind, DialogKind::Error);
    EXPECT_TRUE(dialogs.last().text.contains(q("открыта другой копией"))) << dialogs.last().text.toStdString();
    EXPECT_TRUE(main().db().TableBase.isOpen());
    EXPECT_EQ(surname(), "АНДРЕЕВ");
    EXPECT_EQ(folderPanel().toStdString(), a);
    EXPECT_EQ(main().dataFolder(), a);
    // Nothing changed: the other copy's run mark, this folder's.
    EXPECT_EQ(IniFile(b + "/Dorvesta.ini").readString("System", "ShutDown", ""), "Error");
    EXPECT_EQ(IniFile(a + "/Dorvesta.ini").readString("System", "ShutDown", ""), "Error");
    other.closeAll();
}

TEST_F(AppFolders, AFolderThatCannotBeWrittenOpensForViewingAndBackAgain)
{
    const std::string a = makeFolder("a", {"АНДРЕЕВ"}, "2024");
    const std::string b = makeFolder("b", {"БОРИСОВ"}, "2025");
    const std::string before = readBytes(b + "/Dorvesta.ini");
    Immutable locked(b + "/base.dbf");
    if (!locked.ok())
        GTEST_SKIP() << "chattr +i is not available here";
    startOn(a);
    EXPECT_TRUE(main().switchFolder(b));
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(main().dataFolder(), b);
    EXPECT_TRUE(main().isViewOnly());
    EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0 — только чтение"));
    EXPECT_EQ(surname(), "БОРИСОВ");
    EXPECT_TRUE(main().switchFolder(a));
    EXPECT_FALSE(main().isViewOnly());
    EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0"));
    EXPECT_TRUE(main().findChild<QAction *>(QStringLiteral("N4"))->isEnabled());
    EXPECT_EQ(readBytes(b + "/Dorvesta.ini"), before);   // no run mark in the folder only viewed
}

TEST_F(AppFolders, ANewYearFromTheOpenFolderOpensWithItsRecipients)
{
    const std::string a = makeFolder("2024", {"АНДРЕЕВ", "ЁЖИКОВ"}, "2024");
    startOn(a);
    const std::string target = home.file("2025");
    dialogs.answers = {QString::fromStdString(target)};
    dialogs.confirms = {true};
    ModalWatcher watcher([&](QWidget *w) { button(w, "BtnNewYear")->click(); });
    main().NFolderClick();
    ASSERT_TRUE(watcher.seen());
    ASSERT_EQ(dialogs.count(DialogKind::AskText), 1);
    EXPECT_TRUE(dialogs.texts(DialogKind::Error).isEmpty()) << dialogs.texts(DialogKind::Error).join(u'\n').toStdString();
    EXPECT_EQ(main().dataFolder(), absoluteFolder(target));
    EXPECT_EQ(main().db().TableBase.recordCount(), 2);
    EXPECT_EQ(IniFile(main().settingsPath()).readString("Settings", "Year", ""), "2025");

    // Again to the same target: refused, and the folder open stays open.
    dialogs.answers = {QString::fromStdString(target)};
    ModalWatcher again([&](QWidget *w) {
        button(w, "BtnNewYear")->click();
        if (w->isVisible())
            button(w, "BtnExit")->click();
    });
    main().NFolderClick();
    ASSERT_EQ(dialogs.count(DialogKind::Error), 1);
    EXPECT_TRUE(dialogs.texts(DialogKind::Error)[0].contains(q("уже существует")));
    EXPECT_EQ(main().dataFolder(), absoluteFolder(target));
    EXPECT_TRUE(main().db().TableBase.isOpen());
}

// A certificate carried into the new year has its blank lines and today's date: what is typed
// into the first income cell goes into its first line.
TEST_F(AppFolders, ACertificateCarriedIntoANewYearIsTypedIntoAtOnce)
{
    startOnACarriedCertificate();
    EXPECT_EQ(main().db().TableBase.fieldByName("DS").asDate(), Date::today());
    ModalWatcher editor([](QWidget *w) {
        w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto *grid = w->findChild<ui::DbGrid *>(QStringLiteral("GridDohod"));
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Each key goes where the focus is, as the keyboard sends it: the first opens the cell.
        for (const char key : std::string("2000"))
            QTest::keyClick(QApplication::focusWidget(), key);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        w->close();
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    Table &lines = main().db().TableDohod;
    EXPECT_EQ(lines.recordCount(), 8);
    lines.first();
    EXPECT_EQ(lines.fieldByName("KD").asString(), "2000");
    EXPECT_EQ(lines.fieldByName("ID").asInteger(), main().db().TableBase.fieldByName("ID").asInteger());
}

/// The program on a display with a window manager, typed into with real keys (see AppFoldersX11).
class AppFoldersOnDisplay : public AppFolders
{
protected:
    void SetUp() override
    {
        if (!onRealDisplay() || !XInput::available())
            GTEST_SKIP() << "runs on a display with a window manager (see AppFoldersX11)";
    }
    /// Framed by the window manager, placed for good and given the keyboard by the X server.
    static bool settled(QWidget *w)
    {
        return waitUntil([&] { return w->isActiveWindow(); }) && waitFramed(w)
               && waitUntil([&] { return XInput::hasKeyboard(w); });
    }
};

TEST_F(AppFoldersOnDisplay, ACertificateCarriedIntoANewYearIsTypedIntoAtOnce)
{
    startOnACarriedCertificate();
    ASSERT_TRUE(settled(&main()));
    std::string failedAt;
    ModalWatcher editor([&](QWidget *w) {
        auto *pages = w->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        auto *grid = w->findChild<ui::DbGrid *>(QStringLiteral("GridDohod"));
        const QModelIndex first = grid->model()->index(0, grid->columnOfField("KD"));
        // A click on the first income cell, the code typed at once, Enter and «ОК», as a user does.
        const std::pair<const char *, std::function<bool()>> steps[] = {
            {"the editor is active", [&] { return settled(w); }},
            {"the income page shows", [&] {
                 pages->setCurrentIndex(1);
                 return waitUntil([&] { return grid->isVisible() && grid->visualRect(first).isValid(); });
             }},
            {"a click on the first cell", [&] {
                 return XInput::clickAt(grid->viewport()->mapToGlobal(grid->visualRect(first).center()))
                        && waitUntil([&] {
                               QWidget *f = QApplication::focusWidget();   // the grid, or the cell editor it opened
                               return grid->currentIndex() == first && f && (f == grid || grid->isAncestorOf(f));
                           });
             }},
            {"the code typed", [&] { return XInput::type(QStringLiteral("2000")) && XInput::keys({QStringLiteral("Return")}); }},
            {"the cell written", [&] { return waitUntil([&] { return !grid->cellEditorOpen(); }); }},
            {"«ОК»", [&] {
                 return XInput::click(w->findChild<QWidget *>(QStringLiteral("BtnClose")))
                        && waitUntil([&] { return !w->isVisible(); });
             }},
        };
        for (const auto &[name, step] : steps)
            if (!step()) {
                failedAt = name;
                w->close();   // so that a missing key cannot hang the run
                return;
            }
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    ASSERT_EQ(failedAt, "") << "stopped at this step";
    // The file holds the code in the certificate's first line; the other seven lines are blank.
    Table &lines = main().db().TableDohod;
    const std::string id = std::to_string(main().db().TableBase.fieldByName("ID").asInteger());
    ASSERT_EQ(lines.recordCount(), 8);
    for (int64_t rec = 0; rec < 8; ++rec) {
        SCOPED_TRACE("line " + std::to_string(rec + 1));
        EXPECT_EQ(storedText(lines, rec, "KD"), rec == 0 ? "2000" : "");
        EXPECT_EQ(storedText(lines, rec, "ID"), id);
    }
}

TEST(AppFoldersX11, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    if (!XInput::available())
        GTEST_SKIP() << "xdotool is missing";
    EXPECT_EQ(display.runTest("AppFoldersOnDisplay.*"), 0) << display.output();
}

} // namespace dv::test
