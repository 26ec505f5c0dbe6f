// base.dbf replaced by another program while the register is open (cp of a shorter copy,
// truncate -s 0, cp of a copy of the same size, mv of another file over it), then the user scrolls
// to the end, saves or adds a certificate: the program lives, writes nothing into the file the
// other program left, says which table changed, and reads the folder again (or, when the new file
// is no table, says that it cannot open it). Run here and again under a window manager.
#include "AppFixture.h"
#include "EditorTyping.h"
#include "DisplayScript.h"
#include "RealDisplay.h"

#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include "editor/TFormSprav.h"

#include <QAction>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace dv::test {

namespace {

enum class Way { ShorterCopy, Truncate, SameSizeCopy, MoveOver };
enum class Act { ScrollToEnd, Save, Add };

struct Case
{
    Way way;
    Act act;
};

std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    static const char *ways[] = {"ShorterCopy", "Truncate", "SameSizeCopy", "MoveOver"};
    static const char *acts[] = {"ScrollToEnd", "Save", "Add"};
    return std::string(ways[int(info.param.way)]) + "_" + acts[int(info.param.act)];
}

/// The bytes of a base.dbf of another folder with certificates named after the round.
std::string otherBase(int certificates)
{
    Fixture other;
    for (int i = 1; i <= certificates; ++i)
        other.addCertificate({{"NSPRAV", std::to_string(i)}, {"LNAME", "ПЕТРОВ"}});
    other.close();
    return readBytes(other.dir() + "/base.dbf");
}

void copyOver(const std::string &path, const std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

} // namespace

class OutsideChange : public AppTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(OutsideChange, TheProgramLivesWritesNothingIntoTheNewFileAndSaysWhichTable)
{
    const int kCertificates = 300;
    for (int i = 1; i <= kCertificates; ++i)
        fx.addCertificate({{"NSPRAV", std::to_string(i)}, {"LNAME", "ИВАНОВ"}});
    start();
    ASSERT_TRUE(base().isOpen());
    const std::string path = fx.dir() + "/base.dbf";
    const size_t size = readBytes(path).size();

    // The other program.
    std::string left;
    switch (GetParam().way) {
    case Way::ShorterCopy:
        left = otherBase(5);
        copyOver(path, left);
        break;
    case Way::Truncate:
        ASSERT_EQ(::truncate(path.c_str(), 0), 0);
        break;
    case Way::SameSizeCopy:
        left = otherBase(kCertificates);
        ASSERT_EQ(left.size(), size);
        copyOver(path, left);
        break;
    case Way::MoveOver:
        left = otherBase(40);
        writeBytes(fx.dir() + "/new.dbf", left);
        ASSERT_EQ(::rename((fx.dir() + "/new.dbf").c_str(), path.c_str()), 0);
        break;
    }

    // The user.
    ui::DbGrid *grid = main().grid();
    switch (GetParam().act) {
    case Act::ScrollToEnd:
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        grid->viewport()->repaint();
        QApplication::processEvents();
        EXPECT_EQ(field("NSPRAV"), std::to_string(kCertificates));   // as read at open, from memory
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        grid->viewport()->repaint();
        // Nothing was written, so nothing is said yet: the save is where it shows.
        EXPECT_EQ(dialogs.count(DialogKind::Error), 0);
        main().N17Click();
        break;
    case Act::Save:
        main().findChild<QAction *>(QStringLiteral("N17"))->trigger();   // "Сохранить", F5
        break;
    case Act::Add:
        main().N4Click();
        break;
    }
    ASSERT_GE(dialogs.count(DialogKind::Error), 1);
    const QString said = dialogs.calls.front().kind == DialogKind::Error ? dialogs.calls.front().text : QString();
    EXPECT_TRUE(said.contains(QString::fromStdString(path)) && said.contains(q("изменена другой программой")))
        << dialogs.calls.front().text.toStdString();
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1) << dialogs.last().text.toStdString();

    // The folder is read again: the new file's rows are shown, or, where it is no table, the
    // register says it cannot open the tables.
    if (GetParam().way == Way::Truncate) {
        ASSERT_TRUE(waitUntil([&] { return dialogs.count(DialogKind::Error) == 2; }));
        EXPECT_TRUE(dialogs.last().text.contains(q("Не удается открыть базы данных"))) << dialogs.last().text.toStdString();
        EXPECT_FALSE(base().isOpen());
    } else {
        const int rows = GetParam().way == Way::ShorterCopy ? 5 : GetParam().way == Way::MoveOver ? 40 : kCertificates;
        ASSERT_TRUE(waitUntil([&] { return base().isOpen() && base().recordCount() == rows && field("LNAME") != "ИВАНОВ"; }))
            << base().recordCount();
        EXPECT_EQ(field("LNAME"), "ПЕТРОВ");
        EXPECT_EQ(dialogs.count(DialogKind::Error), 1) << dialogs.last().text.toStdString();
    }
    EXPECT_EQ(readBytes(path), left) << "the program wrote into the file the other program left";

    // The run goes on and ends as usual; still nothing written into that file before the user's own edits.
    main().close();
    EXPECT_EQ(readBytes(path), left);
    EXPECT_EQ(ini().readString("System", "ShutDown", ""), "Normal");
}

INSTANTIATE_TEST_SUITE_P(Ways, OutsideChange,
                         ::testing::Values(Case{Way::ShorterCopy, Act::ScrollToEnd}, Case{Way::ShorterCopy, Act::Save},
                                           Case{Way::ShorterCopy, Act::Add}, Case{Way::Truncate, Act::ScrollToEnd},
                                           Case{Way::Truncate, Act::Save}, Case{Way::Truncate, Act::Add},
                                           Case{Way::SameSizeCopy, Act::ScrollToEnd}, Case{Way::SameSizeCopy, Act::Save},
                                           Case{Way::SameSizeCopy, Act::Add}, Case{Way::MoveOver, Act::ScrollToEnd},
                                           Case{Way::MoveOver, Act::Save}, Case{Way::MoveOver, Act::Add}),
                         caseName);

// The editor open over the register when the change is met (the autosave tick posts what is
// typed in it): the editor closes, the folder is read again, nothing goes into the new file.
TEST_F(AppTest, AChangeMetWhileTheEditorIsOpenClosesItAndReadsTheFolderAgain)
{
    for (int i = 1; i <= 50; ++i)
        fx.addCertificate({{"NSPRAV", std::to_string(i)}, {"LNAME", "ИВАНОВ"}});
    start();
    ASSERT_TRUE(base().isOpen());
    const std::string path = fx.dir() + "/base.dbf";
    const std::string left = otherBase(5);
    bool closedByTheReopen = false;
    ModalWatcher editor([&](QWidget *w) {
        auto *ed = static_cast<TFormSprav *>(w);
        typeIntoFirstPageBox(ed, "INN", QStringLiteral("770112345678"));
        copyOver(path, left);
        main().TimerTimer();
        closedByTheReopen = waitUntil([&] { return !ed->isVisible(); });
        if (!closedByTheReopen)
            ed->reject();
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    EXPECT_TRUE(closedByTheReopen);
    ASSERT_TRUE(waitUntil([&] { return base().isOpen() && base().recordCount() == 5; }));
    EXPECT_EQ(dialogs.count(DialogKind::Error), 1) << dialogs.last().text.toStdString();
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_TRUE(dialogs.calls.front().text.contains(QString::fromStdString(path))) << dialogs.calls.front().text.toStdString();
    EXPECT_EQ(readBytes(path), left);
    main().close();
    EXPECT_EQ(readBytes(path), left);
    EXPECT_EQ(ini().readString("System", "ShutDown", ""), "Normal");
}

namespace {

bool have(const char *program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

// The real program with real keys (xdotool) under openbox: the message box of the refused write
// is read and closed by the user before the folder is read again.
TEST(OutsideChangeX11, TheRealProgramSaysItAndReadsTheFolderAgainAfterTheMessage)
{
    for (const char *p : {"Xvfb", "openbox", "xdotool", "cmp"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    TempDir work, runtime, config;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const std::string tool = std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool";
    ASSERT_EQ(std::system(("'" + tool + "' init '" + work.file("other") + "' --demo 5 >/dev/null").c_str()), 0);
    const std::string script = work.file("run.sh");
    writeBytes(script, std::string("#!/bin/bash\n") + kDisplayScript + R"SH(
start_display 1024x768
for WAY in shorter truncate same mv; do
  rm -rf "$WORK/data"
  "$TOOL" init "$WORK/data" --demo 300 >/dev/null
  printf '[System]
ShutDown=Normal
' > "$WORK/data/Dorvesta.ini"
  env -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" "$WORK/data" &
  P=$!
  wait_active "Дорвеста 2.0"
  xdotool key --delay 80 ctrl+End
  case $WAY in
    shorter) cp "$WORK/other/base.dbf" "$WORK/data/base.dbf" ;;
    truncate) truncate -s 0 "$WORK/data/base.dbf" ;;
    same) "$TOOL" init "$WORK/same" --demo 300 >/dev/null; cp "$WORK/same/base.dbf" "$WORK/data/base.dbf"; rm -rf "$WORK/same" ;;
    mv) cp "$WORK/other/base.dbf" "$WORK/new.dbf"; mv "$WORK/new.dbf" "$WORK/data/base.dbf" ;;
  esac
  cp "$WORK/data/base.dbf" "$WORK/left.dbf"
  xdotool key --delay 80 ctrl+Home ctrl+End
  if [ $WAY = same ]; then xdotool key --delay 80 Insert; else xdotool key --delay 80 F5; fi
  wait_active "Ошибка"
  kill -0 $P || { echo "$WAY: the program is gone"; kill $WM; exit 4; }
  xdotool key --delay 80 Return
  if [ $WAY = truncate ]; then wait_active "Ошибка !"; xdotool key --delay 80 Return; fi
  wait_active "Дорвеста 2.0"
  cmp -s "$WORK/left.dbf" "$WORK/data/base.dbf" || { echo "$WAY: the new file was written into"; kill $P $WM; exit 5; }
  xdotool key --delay 80 alt+F4
  wait_ended $P || { echo "$WAY: the program did not end"; kill $P; exit 6; }
  wait $P || { echo "$WAY: ended with $?"; kill $WM; exit 7; }
  cmp -s "$WORK/left.dbf" "$WORK/data/base.dbf" || { echo "$WAY: the new file was written into at the end"; kill $WM; exit 5; }
  grep -q "ShutDown=Normal" "$WORK/data/Dorvesta.ini" || { echo "$WAY: the run is not marked finished"; kill $WM; exit 8; }
done
kill $WM
exit 0
)SH");
    const std::string command = "WORK='" + work.path() + "' RUNTIME_DIR='" + runtime.path() + "' CONFIG_DIR='" +
                                config.path() + "' TOOL='" + tool + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) +
                                "/dorvesta' bash '" + script + "' > '" + work.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(work.file("out"));
}

TEST(OutsideChangeUnderAWindowManager, TheProgramLivesWritesNothingIntoTheNewFileAndSaysWhichTable)
{
    if (onRealDisplay())
        GTEST_SKIP();
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    EXPECT_EQ(display.runTest("Ways/OutsideChange.*"), 0) << display.output();
}

} // namespace dv::test
