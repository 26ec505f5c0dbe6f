// Shell helpers for tests that drive the real program on a display of their own: the test
// writes kDisplayScript at the head of its bash script and runs it with bash.
//   start_display 1024x768   Xvfb on a free display (DISPLAY is set) and openbox on it ($WM);
//                            back once openbox has run its start-up command, that is, manages
//                            windows. Both end with the script.
//   wait_active TITLE        until the window with the keyboard carries that title; otherwise it
//                            says which one has it ($WAY before, when set), ends $P and exits 3
//   wait_ended PID           until the process has ended; 1 when it never does
// Every wait is for its condition, up to a minute: a loaded machine is slow, never that slow.
#pragma once

namespace dv::test {

inline constexpr char kDisplayScript[] = R"SH(
PATIENCE=600   # tenths of a second
end_display() { kill $WM $XVFB 2>/dev/null; }
start_display() {
  local ready
  ready=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$ready/display" >/dev/null 2>&1 &
  XVFB=$!
  trap end_display EXIT
  for i in $(seq $PATIENCE); do grep -q . "$ready/display" 2>/dev/null && break; sleep 0.1; done
  grep -q . "$ready/display" || { echo "Xvfb did not start"; exit 3; }
  export DISPLAY=":$(head -1 "$ready/display")"
  openbox --startup "touch $ready/wm" >/dev/null 2>&1 &
  WM=$!
  for i in $(seq $PATIENCE); do [ -e "$ready/wm" ] && break; sleep 0.1; done
  [ -e "$ready/wm" ] || { echo "openbox did not come up"; exit 3; }
  rm -rf "$ready"
}
wait_active() {
  local active
  for i in $(seq $PATIENCE); do
    active=$(xdotool getactivewindow getwindowname 2>/dev/null)
    [ "$active" = "$1" ] && return 0
    sleep 0.1
  done
  echo "${WAY:+$WAY: }active: $active, wanted: $1"
  kill $P 2>/dev/null
  exit 3
}
wait_ended() {
  for i in $(seq $PATIENCE); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  return 1
}
)SH";

} // namespace dv::test
