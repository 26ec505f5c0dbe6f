// The real program started from a folder with no tables and no folder remembered, under a window
// manager (Xvfb + openbox): the start window "Папка данных" is the active window, the splash
// has stepped aside, a second start brings it forward and ends, and "Выход" (Escape) ends the
// run without leaving anything behind; and a chosen folder that another program holds is said so,
// and the start window follows instead of the end of the run; and a folder another running copy
// of the program has open is refused before its run mark is read, with its files left as they are.
// Skipped where Xvfb, openbox or xdotool are missing.
#include "DisplayScript.h"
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

/// Runs the script under bash, its output to out; the script's exit code, or -1.
int runScript(const std::string &env, const std::string &script, const std::string &out)
{
    const int status = std::system((env + " bash '" + script + "' > '" + out + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AppStartWindowX11, TheStartWindowIsActiveAndExitLeavesNothing)
{
    for (const char *p : {"Xvfb", "openbox", "xdotool"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    TempDir home, runtime, config, work;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const std::string script = work.file("run.sh");
    writeBytes(script, std::string("#!/bin/bash\n") + kDisplayScript + R"SH(
start_display 1024x768
cd "$HOME_DIR"
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" &
P=$!
wait_active "Папка данных"
# A second start while the start window is up brings the first forward and ends.
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" &
P2=$!
wait_ended $P2 || { echo "second start still running"; kill $P2 $P; exit 5; }
wait $P2 || { echo "second start failed"; kill $P; exit 6; }
xdotool windowactivate --sync $(xdotool search --onlyvisible --pid $P | tail -1) 2>/dev/null
wait_active "Папка данных"
xdotool key --clearmodifiers Escape
wait_ended $P || { kill $P; exit 4; }
wait $P
)SH");
    const std::string env = "HOME_DIR='" + home.path() + "' RUNTIME_DIR='" + runtime.path() + "' CONFIG_DIR='" +
                            config.path() + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) + "/dorvesta'";
    EXPECT_EQ(runScript(env, script, work.file("out")), 0) << readBytes(work.file("out"));
    EXPECT_TRUE(listDir(home.path()).empty());   // no tables made, no settings file written
}

TEST(AppStartWindowX11, AChosenFolderThatCannotBeOpenedGivesWayToTheStartWindow)
{
    for (const char *p : {"Xvfb", "openbox", "xdotool", "flock"})
        if (!have(p))
            GTEST_SKIP() << p << " is not installed";
    TempDir home, runtime, config, work;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    const std::string data = home.file("2025");
    ASSERT_EQ(std::system(("'" + std::string(DORVESTA_BIN_DIR) + "/dorvesta-tool' init '" + data + "' >/dev/null").c_str()), 0);
    writeBytes(data + "/Dorvesta.ini", "[System]\r\nShutDown=Normal\r\n");
    const std::string script = work.file("run.sh");
    writeBytes(script, std::string("#!/bin/bash\n") + kDisplayScript + R"SH(
start_display 1024x768
# Another program holds the tables.
flock -x "$DATA/base.dbf" sleep 600 &
HOLDER=$!
for i in $(seq $PATIENCE); do flock -n -s "$DATA/base.dbf" true || break; sleep 0.1; done
flock -n -s "$DATA/base.dbf" true && { echo "the tables were never held"; kill $HOLDER; exit 5; }
cd "$HOME_DIR"
env -u QT_QPA_PLATFORM HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUNTIME_DIR" XDG_CONFIG_HOME="$CONFIG_DIR" "$PROGRAM" "$DATA" &
P=$!
wait_active "Ошибка !"
xdotool key --clearmodifiers Return
wait_active "Папка данных"
# The failed run's splash window goes, not left on top of the start window.
splash_shown() {
  for w in $(xdotool search --onlyvisible --pid $P 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q SPLASH && return 0
  done
  return 1
}
for i in $(seq $PATIENCE); do splash_shown || break; sleep 0.1; done
splash_shown && { echo "a splash window is still shown"; kill $P $HOLDER; exit 5; }
xdotool key --clearmodifiers Escape
wait_ended $P || { kill $P $HOLDER; exit 4; }
wait $P
rc=$?
kill $HOLDER
exit $rc
)SH");
    const std::string env = "HOME_DIR='" + home.path() + "' RUNTIME_DIR='" + runtime.path() + "' CONFIG_DIR='" +
                            config.path() + "' DATA='" + data + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) +
                            "/dorvesta'";
    EXPECT_EQ(runScript(env, script, work.file("out")), 0) << readBytes(work.file("out"));
    EXPECT_TRUE(isDataFolderStill(data));
}

TEST(AppStartWindowX11, AFolderAnotherCopyHasOpenIsRefusedAndLeftAsItIs)
{
    for (const char *p : {"Xvfb", "openbox", "xdotool", "flock", "md5sum"})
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
    writeBytes(script, std::string("#!/bin/bash\n") + kDisplayScript + R"SH(
start_display 1024x768
# Copy A opens the folder and keeps running (its run mark is "Error" from now on).
(cd "$A_HOME" && exec env HOME="$A_HOME" XDG_RUNTIME_DIR="$A_RUNTIME" XDG_CONFIG_HOME="$A_CONFIG" \
   QT_QPA_PLATFORM=offscreen "$PROGRAM" "$DATA") &
A=$!
# Killed at the end, not signalled to close: a close would mark its run finished.
trap 'kill -KILL $A 2>/dev/null; end_display' EXIT
a_holds() { ! flock -n -s "$DATA/base.dbf" true && grep -q "ShutDown=Error" "$DATA/Dorvesta.ini"; }
for i in $(seq $PATIENCE); do a_holds && break; sleep 0.1; done
a_holds || { echo "copy A never opened the tables and marked its run"; exit 5; }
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
  wait_ended $P || { echo "copy B did not end"; kill $P; exit 4; }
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
    EXPECT_EQ(runScript(env + "DATA='" + data + "' PROGRAM='" + std::string(DORVESTA_BIN_DIR) + "/dorvesta'", script,
                        work.file("out")),
              0)
        << readBytes(work.file("out"));
    EXPECT_EQ(readBytes(data + "/Dorvesta.ini").find("ShutDown=Error") != std::string::npos, true)
        << "copy A's run mark was changed";
}

} // namespace dv::test
