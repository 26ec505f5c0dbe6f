// Where a run starts and what it shows: folders with all nine tables, some, none, one that cannot
// be written, one that is gone, found as the working directory, on the command line or as the
// folder of the last run. A folder that cannot be written opens for viewing: its commands that
// write are off, the editor's boxes read-only, and nothing is written into it.
#include "AppFixture.h"

#include "datafolder/DataFolder.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "datafolder/FolderInit.h"
#include "ReadOnlyFolder.h"
#include "app/RecentFolders.h"
#include "app/StartFolder.h"
#include "editor/TFormSprav.h"

#include <QAction>
#include <QDate>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace dv::test {

namespace {

/// The bytes of every file below a folder, by path.
std::map<std::string, std::string> treeBytes(const std::string &dir)
{
    // Only regular files are entries, with the full path as key, so two maps of the same folder
    // differ when a file below it is added, removed or changed.
    std::map<std::string, std::string> out;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            out[e.path().string()] = readBytes(e.path().string());
    return out;
}

// Stands apart from AppTest because these tests need several folders in different states. The
// program's folder, the data folders and the window settings live in separate temporary folders,
// so a write into a data folder cannot be confused with one that belongs elsewhere.
class AppViewOnly : public ::testing::Test
{
protected:
    AppViewOnly()
    {
        // Window settings go into a temporary file, so a test neither reads nor changes those of
        // the person who runs it.
        ui::FormStore::setDefaultPath(QString::fromStdString(store.file("Dorvesta_R.ini")));
        // Tests here change the working directory of the whole process, so the old one is kept for
        // the destructor.
        m_oldCwd = fs::current_path();
    }
    ~AppViewOnly() override
    {
        // The order matters: the windows go while the dialogs and folders they use still exist,
        // and the working directory is restored before the temporary folders, as members, are
        // destroyed after this body.
        windows.reset();
        fs::current_path(m_oldCwd);
        ui::FormStore::setDefaultPath(QString());
    }
    std::string programDir() const { return program.path() + "/"; }

    /// A data folder with one certificate and its own settings file (a clean last run).
    std::string makeFolder(const std::string &name)
    {
        const std::string dir = home.file(name);
        // The callback fills the tables while the folder is being created, so no separate opening
        // and closing is needed.
        createDataFolder(dir, [](Database &db) {
            db.TableBase.append();
            db.TableBase.fieldByName("ID").setAsInteger(1);
            db.TableBase.fieldByName("NSPRAV").setAsInteger(1);
            db.TableBase.fieldByName("LNAME").setAsString(cp("АНДРЕЕВ"));
            // The mark is set so that the view-only test can tell whether the Space key changed
            // it.
            db.TableBase.fieldByName("MARK").setAsString(cp("Ц"));
            db.TableBase.post();
        });
        writeNewFolderSettings(dir, programDir(), 2025);
        // The absolute form is returned because the tests compare it as text with the folder
        // chosen at the start.
        return absoluteFolder(dir);
    }
    // Goes straight to the given folder, without chooseStartFolder(); the caller has already made
    // or checked the choice.
    void startOn(const std::string &folder)
    {
        windows = std::make_unique<AppWindows>(StartOptions{{}, programDir(), folder});
        main().show();
    }
    TFormMain &main() { return windows->FormMain(); }
    // Looks for a menu action first and then for a tool button of that object name. The name must
    // belong to one of the two, since the second result is used without a check.
    bool enabled(const char *name)
    {
        if (auto *a = main().findChild<QAction *>(QString::fromLatin1(name)))
            return a->isEnabled();
        return main().findChild<QToolButton *>(QString::fromLatin1(name))->isEnabled();
    }

    // Members are destroyed in reverse order, so windows goes before the dialogs and the temporary
    // folders, and app goes last.
    GuiAppInit app;
    TempDir store, program, home, elsewhere;
    ScriptedDialogs dialogs;
    std::unique_ptr<AppWindows> windows;

private:
    fs::path m_oldCwd;
};

} // namespace

TEST_F(AppViewOnly, EveryKindOfFolderFromEveryPlace)
{
    const std::string nine = makeFolder("nine");
    const std::string eight = makeFolder("eight");
    // One table less makes the folder neither complete nor empty, which must lead to an error that
    // names the table and not to the start window.
    fs::remove(eight + "/sadr.dbf");
    const std::string none = home.file("none");
    fs::create_directory(none);
    const std::string readOnly = makeFolder("readonly");
    // The folder is filled before it is locked. As a local, the lock is destroyed before the
    // fixture's home folder is.
    ReadOnlyFolder locked(readOnly);
    const std::string gone = home.file("gone");

    // What the user meets: the register, the register for viewing only, the error about missing
    // tables, or the window that asks for a folder.
    enum class Sees { Register, ViewOnly, MissingTables, StartWindow };
    enum class From { WorkingDirectory, CommandLine, LastRun };
    // Four folders are tried from three places and the missing one from two, 14 cases in all: a
    // process cannot have a folder that does not exist as its working directory.
    struct Case
    {
        const char *name;
        std::string folder;
        From from;
        Sees sees;
    } cases[] = {
        {"nine tables, working directory", nine, From::WorkingDirectory, Sees::Register},
        {"nine tables, command line", nine, From::CommandLine, Sees::Register},
        {"nine tables, last run", nine, From::LastRun, Sees::Register},
        {"eight tables, working directory", eight, From::WorkingDirectory, Sees::MissingTables},
        {"eight tables, command line", eight, From::CommandLine, Sees::MissingTables},
        {"eight tables, last run", eight, From::LastRun, Sees::MissingTables},
        {"no tables, working directory", none, From::WorkingDirectory, Sees::StartWindow},
        {"no tables, command line", none, From::CommandLine, Sees::StartWindow},
        {"no tables, last run", none, From::LastRun, Sees::StartWindow},
        {"read-only, working directory", readOnly, From::WorkingDirectory, Sees::ViewOnly},
        {"read-only, command line", readOnly, From::CommandLine, Sees::ViewOnly},
        {"read-only, last run", readOnly, From::LastRun, Sees::ViewOnly},
        {"a folder that is gone, command line", gone, From::CommandLine, Sees::StartWindow},
        {"a folder that is gone, last run", gone, From::LastRun, Sees::StartWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder == readOnly && !locked.ok())
            continue;   // neither permissions nor chattr can make it read-only here
        dialogs.clear();
        // The list of recent folders is emptied for every case. A folder remembered earlier could
        // otherwise answer for the one being tried.
        for (const QString &f : RecentFolders().list())
            RecentFolders().forget(f);
        // Unless the working directory is what is tried, it is set to an empty folder, so it
        // cannot supply any tables.
        fs::current_path(c.from == From::WorkingDirectory ? c.folder : elsewhere.path());
        if (c.from == From::LastRun)
            RecentFolders().remember(QString::fromStdString(c.folder));
        const QStringList args = c.from == From::CommandLine ? QStringList{QString::fromStdString(c.folder)}
                                                             : QStringList{};
        // A folder that is gone has no files to read, and iterating over it would throw, so it
        // gets an empty map.
        const auto before = fs::exists(c.folder) ? treeBytes(c.folder) : std::map<std::string, std::string>{};

        ModalWatcher watcher;   // the start window, closed: "Выход"
        const StartChoice choice = chooseStartFolder(args, programDir());
        // The watcher has to exist before the choice is made, as the start window blocks inside
        // that call. In the other cases it must see nothing: the folder is found without asking.
        EXPECT_EQ(watcher.seen(), c.sees == Sees::StartWindow);
        if (c.sees == Sees::StartWindow) {
            // Closing the start window chooses no folder, so there is nothing to start and the
            // rest of the round is skipped.
            EXPECT_TRUE(choice.folder.isEmpty());
            continue;
        }
        // An ASSERT, because the program is started on this folder next.
        ASSERT_EQ(choice.folder.toStdString(), c.folder);
        EXPECT_EQ(choice.workingDirectory, c.from == From::WorkingDirectory);
        startOn(choice.folder.toStdString());
        const QStringList errors = dialogs.texts(DialogKind::Error);
        switch (c.sees) {
        case Sees::Register:
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            EXPECT_TRUE(main().isStartedUp());
            EXPECT_FALSE(main().isViewOnly());
            EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0"));
            EXPECT_TRUE(enabled("N4"));
            break;
        case Sees::ViewOnly:
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            // Viewing brings no notice either; the title is what tells the user about it.
            EXPECT_TRUE(dialogs.texts(DialogKind::Inform).isEmpty());
            EXPECT_TRUE(main().isStartedUp());
            EXPECT_TRUE(main().isViewOnly());
            EXPECT_EQ(main().windowTitle(), q("Дорвеста 2.0 — только чтение"));
            EXPECT_EQ(main().db().TableBase.recordCount(), 1);
            break;
        case Sees::MissingTables:
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(q("Не удается открыть базы данных !"))) << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(q("нет таблицы sadr.dbf"))) << errors[0].toStdString();
            EXPECT_TRUE(main().isRunEnded());
            EXPECT_FALSE(main().isVisible());
            break;
        // Never reached, since this case left the round above; it keeps the switch complete for
        // the enumeration.
        case Sees::StartWindow:
            break;
        }
        // The windows are destroyed before the bytes are compared, so writes made at the end count
        // as well. A normal register is exempt, because a run there writes its mark.
        windows.reset();
        // Nothing of a folder that could not be opened, or could not be written, changed.
        if (c.sees != Sees::Register)
            EXPECT_EQ(treeBytes(c.folder), before);
    }
}

TEST_F(AppViewOnly, CommandsThatWriteAreOffAndNothingIsWritten)
{
    const std::string dir = makeFolder("2024");
    // Autosave is switched on with one minute, so a timer found inactive below is off because of
    // the view-only mode and not because of the settings.
    IniFile(dir + "/Dorvesta.ini").writeString("Settings", "Timer", "1");   // autosave on
    IniFile(dir + "/Dorvesta.ini").writeString("Settings", "TimerInt", "1");
    IniFile(dir + "/Dorvesta.ini").writeString("Settings", "INN", "0274000001");
    IniFile(dir + "/Dorvesta.ini").writeString("System", "Check", "0");
    // Locked only after the settings above are written, and the bytes are collected after that, so
    // they include those settings.
    ReadOnlyFolder locked(dir);
    if (!locked.ok())
        GTEST_SKIP() << "the folder cannot be made read-only here";
    const auto before = treeBytes(dir);
    startOn(dir);
    ASSERT_TRUE(main().isViewOnly());
    // Commands that only show, check or write elsewhere stay on: N3 opens the editor, N15 makes
    // the submission file in another folder. Those that change the tables or settings are off,
    // such as N4 adding, N5 deleting, N12 the settings and N17 saving. Tool buttons are listed
    // along with the menu items.
    struct Item
    {
        const char *name;
        bool on;
    } items[] = {
        {"N3", true},  {"N6", true},  {"N8", true},   {"N7", true},     {"N8P", true},     {"N7P", true},
        {"N15", true}, {"N21", true}, {"N22", true},  {"NFolder", true}, {"BtnEdit", true},  {"BtnCheck", true},
        {"N4", false}, {"N5", false}, {"N10", false}, {"N12", false},   {"N14", false},    {"N26", false},
        {"N17", false}, {"N27", false}, {"N29", false}, {"N30", false}, {"NImport", false}, {"NBackup", false},
        {"NRestore", false}, {"BtnIns", false}, {"BtnDel", false}, {"BtnNastr", false},
    };
    for (const Item &i : items) {
        SCOPED_TRACE(i.name);
        EXPECT_EQ(enabled(i.name), i.on);
    }
    EXPECT_FALSE(main().timer()->isActive());

    // The grid's keys that write do nothing; the editor shows every box read-only.
    QTest::keyClick(main().grid(), Qt::Key_Space);
    QTest::keyClick(main().grid(), Qt::Key_Insert);
    QTest::keyClick(main().grid(), Qt::Key_Delete, Qt::ControlModifier);
    // A row inserted by the key would make this 2, a deleted one 0.
    EXPECT_EQ(main().db().TableBase.recordCount(), 1);
    EXPECT_EQ(utf8(main().db().TableBase.fieldByName("MARK").asString()), "Ц");
    // Both start as false, so an editor that was never examined cannot pass.
    bool boxesReadOnly = false, defaultsOff = false;
    ModalWatcher editor([&](QWidget *w) {
        boxesReadOnly = true;
        // One box that accepts input is enough to turn the result false.
        for (ui::DbEdit *box : w->findChildren<ui::DbEdit *>())
            boxesReadOnly = boxesReadOnly && box->isReadOnly();
        defaultsOff = !w->findChild<QToolButton *>(QStringLiteral("BtnDef"))->isEnabled();
        // A real key press checks that the box also refuses input, beyond what its property says.
        // The name is compared after the window has closed.
        QTest::keyClick(w->findChild<ui::DbEdit *>(QStringLiteral("LNAME")), Qt::Key_A);
        // Ends the modal loop, so that N3Click() below returns.
        w->close();
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    EXPECT_TRUE(boxesReadOnly);
    EXPECT_TRUE(defaultsOff);
    EXPECT_EQ(utf8(main().db().TableBase.fieldByName("LNAME").asString()), "АНДРЕЕВ");

    // The submission file goes into another folder; the folder's numbering stays as it is.
    dialogs.confirms = {true};
    // Answers prepared in advance: yes to the question, then a writable folder outside the locked
    // one as the target.
    dialogs.folders = {QString::fromStdString(elsewhere.path())};
    main().N15Click();
    EXPECT_TRUE(dialogs.texts(DialogKind::Error).isEmpty()) << dialogs.texts(DialogKind::Error).join(u'\n').toStdString();
    // That folder was empty until now, so exactly one file was produced.
    EXPECT_EQ(listDir(elsewhere.path()).size(), 1u);

    // The run is ended and its windows destroyed before the comparison, because the mark of a
    // normal end would be written at the close.
    main().close();
    windows.reset();
    EXPECT_EQ(treeBytes(dir), before);   // no run mark, no save, no NFile
    // The dialogs are not cleared during this test, so this covers the whole run: no attempt to
    // write failed with a message, not even at the close.
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
}

} // namespace dv::test
