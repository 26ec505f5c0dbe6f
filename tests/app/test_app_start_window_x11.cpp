// The real program started from a folder with no tables and no folder remembered, under a window
// manager (Xvfb + openbox): the start window "Папка данных" is the active window, the splash
// has stepped aside, a second start brings it forward and ends, and "Выход" (Escape) ends the
// run without leaving anything behind; and a chosen folder that another program holds is said so,
// and the start window follows instead of the end of the run; and a folder another running copy
// of the program has open is refused before its run mark is read, with its files left as they are.
// Skipped where Xvfb, openbox or xdotool are missing.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace dv::test {

namespace {

bool have(const char *program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

/// The nine tables are all still there (nothing was made or removed).
bool isDataFolderStill(const std::string &dir)
{
    return listDir(dir).size() == 10;   // the nine tables and the settings file
}

/// Waits (up to ten seconds) until the active window carries the title, else ends the script.
const char kWaitActive[] = R"SH(wait_active() {
  for i in $(seq 100); do
    sleep 0.1
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ] && return 0
  done
  echo "active: $(xdotool getactivewindow getwindowname 2>/dev/null), wanted: $1"
  kill $P $WM 2>/dev/null
  exit 3
}
)SH";

} // namespace

TEST(AppStartWindowX11, TheStartWindowIsActiveAndExitLeavesNothing)
{
    for (const char *p : {"xvfb-run", "Xvfb", "openbox", "xdotool"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    TempDir home, runtime, config, work;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const std::string script = work.file("run.sh");
    writeBytes(script, R"(#!/bin/bash
openbox >/dev/null 2>&1 &
WM=$!
sleep 1
cd "$HOME_DIR"
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" &
P=$!
active=""
for i in $(seq 100); do
  sleep 0.1
  active=$(xdotool getactivewindow getwindowname 2>/dev/null)
  [ "$active" = "Папка данных" ] && break
done
echo "active: $active"
[ "$active" = "Папка данных" ] || { kill $P $WM; exit 3; }
# A second start while the start window is up brings the first forward and ends.
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" &
P2=$!
for i in $(seq 100); do
  sleep 0.1
  kill -0 $P2 2>/dev/null || break
done
if kill -0 $P2 2>/dev/null; then echo "second start still running"; kill $P2 $P $WM; exit 5; fi
wait $P2 || { echo "second start failed"; kill $P $WM; exit 6; }
sleep 0.3
xdotool windowactivate --sync $(xdotool search --onlyvisible --pid $P | tail -1) 2>/dev/null
xdotool key --clearmodifiers Escape
for i in $(seq 100); do
  sleep 0.1
  kill -0 $P 2>/dev/null || break
done
if kill -0 $P 2>/dev/null; then kill $P $WM; exit 4; fi
wait $P
rc=$?
kill $WM
exit $rc
)");
    // Side-by-side runs (the locale variants) start their servers from different numbers, so that
    // xvfb-run -a does not hand two of them the same display.
    const std::string command = "HOME_DIR='" + home.path() + "' RUNTIME_DIR='" + runtime.path() + "' CONFIG_DIR='" +
                                config.path() + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) + "/dorvesta' " +
                                "xvfb-run -a -n " + std::to_string(113 + ::getpid() % 400) +
                                " -s '-screen 0 1024x768x24' bash '" + script + "' > '" +
                                work.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(work.file("out"));
    EXPECT_TRUE(listDir(home.path()).empty());   // no tables made, no settings file written
}

TEST(AppStartWindowX11, AChosenFolderThatCannotBeOpenedGivesWayToTheStartWindow)
{
    for (const char *p : {"xvfb-run", "Xvfb", "openbox", "xdotool", "flock"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    TempDir home, runtime, config, work;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const std::string data = home.file("2025");
    ASSERT_EQ(std::system(("'" + std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool' init '" + data + "' >/dev/null").c_str()), 0);
    writeBytes(data + "/Dorvesta.ini", "[System]\r\nShutDown=Normal\r\n");
    const std::string script = work.file("run.sh");
    writeBytes(script, std::string("#!/bin/bash\n") + kWaitActive + R"SH(
openbox >/dev/null 2>&1 &
WM=$!
sleep 1
# Another program holds the tables.
flock -x "$DATA/base.dbf" sleep 60 &
HOLDER=$!
sleep 0.3
cd "$HOME_DIR"
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" "$DATA" &
P=$!
wait_active "Ошибка !"
xdotool key --clearmodifiers Return
wait_active "Папка данных"
# The failed run's splash window is gone, not left on top of the start window.
sleep 0.5
for w in $(xdotool search --onlyvisible --pid $P 2>/dev/null); do
  if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q SPLASH; then
    echo "a splash window is still shown"; kill $P $WM $HOLDER; exit 5
  fi
done
xdotool key --clearmodifiers Escape
for i in $(seq 100); do
  sleep 0.1
  kill -0 $P 2>/dev/null || break
done
if kill -0 $P 2>/dev/null; then kill $P $WM $HOLDER; exit 4; fi
wait $P
rc=$?
kill $WM $HOLDER
exit $rc
)SH");
    const std::string command = "HOME_DIR='" + home.path() + "' RUNTIME_DIR='" + runtime.path() + "' CONFIG_DIR='" +
                                config.path() + "' DATA='" + data + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) +
                                "/dorvesta' xvfb-run -a -n " + std::to_string(313 + ::getpid() % 400) +
                                " -s '-screen 0 1024x768x24' bash '" + script + "' > '" + work.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(work.file("out"));
    EXPECT_TRUE(isDataFolderStill(data));
}

TEST(AppStartWindowX11, AFolderAnotherCopyHasOpenIsRefusedAndLeftAsItIs)
{
    for (const char *p : {"xvfb-run", "Xvfb", "openbox", "xdotool", "flock", "md5sum"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    // Two users' copies: each its own home, runtime and configuration folders.
    TempDir aHome, aRuntime, aConfig, bHome, bRuntime, bConfig, work;
    for (const TempDir *d : {&aRuntime, &bRuntime})
        std::filesystem::permissions(d->path(), std::filesystem::perms::owner_all);
    const std::string data = work.file("god2026");
    ASSERT_EQ(std::system(("'" + std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool' init '" + data + "' >/dev/null").c_str()), 0);
    writeBytes(data + "/Dorvesta.ini", "[System]\r\nShutDown=Normal\r\n");
    const std::string script = work.file("run.sh");
    writeBytes(script, std::string("#!/bin/bash\n") + kWaitActive + R"SH(
openbox >/dev/null 2>&1 &
WM=$!
sleep 1
# Copy A opens the folder and keeps running (its run mark is "Error" from now on).
(cd "$A_HOME" && exec env HOME="$A_HOME" XDG_RUNTIME_DIR="$A_RUNTIME" XDG_CONFIG_HOME="$A_CONFIG" \
   QT_QPA_PLATFORM=offscreen "$PROGRAM" "$DATA") &
A=$!
# Killed at the end, not signalled to close: a close would mark its run finished.
trap 'kill -KILL $A 2>/dev/null' EXIT
for i in $(seq 150); do
  sleep 0.1
  flock -n -s "$DATA/base.dbf" true || break
done
if flock -n -s "$DATA/base.dbf" true; then echo "copy A never opened the tables"; kill $WM; exit 5; fi
grep -q "ShutDown=Error" "$DATA/Dorvesta.ini" || { echo "copy A did not mark its run"; kill $WM; exit 5; }
sums() { (cd "$DATA" && find . -type f | sort | xargs md5sum); }
sums > "$WORK/before"
runB() {
  env -u QT_QPA_PLATFORM HOME="$B_HOME" XDG_RUNTIME_DIR="$B_RUNTIME" XDG_CONFIG_HOME="$B_CONFIG" "$PROGRAM" "$@" &
  P=$!
  # An error, not the notice of an unclean end ("Внимание !"), comes first.
  wait_active "Ошибка !"
  xdotool key --clearmodifiers Return
}
endB() {
  for i in $(seq 100); do
    sleep 0.1
    kill -0 $P 2>/dev/null || break
  done
  if kill -0 $P 2>/dev/null; then echo "copy B did not end"; kill $P $WM; exit 4; fi
  wait $P || { echo "copy B ended with $?"; kill $WM; exit 6; }
}
# The folder named on the command line: the start window follows.
cd "$B_HOME"
runB "$DATA"
wait_active "Папка данных"
xdotool key --clearmodifiers Escape
endB
# The working directory: the run ends there.
cd "$DATA"
runB
endB
sums > "$WORK/after"
cmp -s "$WORK/before" "$WORK/after" || { echo "the folder changed:"; diff "$WORK/before" "$WORK/after"; kill $WM; exit 7; }
kill -0 $A || { echo "copy A is gone"; kill $WM; exit 8; }
kill $WM
exit 0
)SH");
    std::string env;
    for (const auto &[name, dir] : std::initializer_list<std::pair<const char *, const TempDir *>>{
             {"A_HOME", &aHome}, {"A_RUNTIME", &aRuntime}, {"A_CONFIG", &aConfig},
             {"B_HOME", &bHome}, {"B_RUNTIME", &bRuntime}, {"B_CONFIG", &bConfig}, {"WORK", &work}})
        env += std::string(name) + "='" + dir->path() + "' ";
    const std::string command = env + "DATA='" + data + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) +
                                "/dorvesta' xvfb-run -a -n " + std::to_string(313 + ::getpid() % 400) +
                                " -s '-screen 0 1024x768x24' bash '" + script + "' > '" + work.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(work.file("out"));
    EXPECT_EQ(readBytes(data + "/Dorvesta.ini").find("ShutDown=Error") != std::string::npos, true)
        << "copy A's run mark was changed";
}

} // namespace dv::test
