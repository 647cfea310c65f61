#!/bin/bash
# The Windows programs of the cross-build run under Wine against a virtual reader, driven with
# real X input (Wine's windows are X windows), every wait bounded by the windows' captions:
#   program   magvane with a 2.00 reader: connect, "Read Device", "Program  Device", then the
#             "Character Mode" preset; the reader's state file must hold what was read back and
#             then the preset.
#   handover  magvane with a 1.7 reader starts eepvane from its own folder and ends; eepvane
#             reads the reader and shows its settings without an error box.
# Needs an X display (run it under xvfb-run), xdotool and scripts/wine-run.sh beside it.
#
# Where Wine differs from Windows here:
# - With no window manager nothing draws a caption or frame, and a window becomes active only
#   when it is shown or clicked; the keys below go to the window under the pointer.
# - A posted WM_KEYDOWN/WM_KEYUP does not reach a WH_KEYBOARD thread hook under Wine, so the
#   virtual reader types with SendInput there: its keys go to Wine's active window, which is
#   the program's own as long as nothing else on the display takes it.
# - Wine hands the program no environment variable that begins with QT_; VANE_VIRTUAL_READER
#   passes, and its value is a Windows path (Z: is the Unix root).
#
# Usage: wine-process.sh program|handover <program folder> [screenshot folder]
set -u

mode=${1:?usage: wine-process.sh program|handover <program folder> [screenshot folder]}
bin_dir=${2:?usage: wine-process.sh program|handover <program folder> [screenshot folder]}
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run.sh"
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-process: no X display; run under xvfb-run" >&2
  exit 2
fi

work=$(mktemp -d /tmp/vane-wine-process.XXXXXX)
magvane_pid=""
started=$SECONDS
eepvane_pid=""
cleanup() {
  [ -n "$eepvane_pid" ] && kill "$eepvane_pid" 2>/dev/null
  [ -n "$magvane_pid" ] && kill "$magvane_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

windows() {
  xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | sort -u
}

fail() {
  echo "wine-process $mode: FAIL after $((SECONDS - started)) s: $*" >&2
  windows | sed 's/^/  window: /' >&2
  sed 's/^/  magvane: /' "$work/magvane.log" >&2
  [ -f "$work/reader.txt" ] && sed 's/^/  reader: /' "$work/reader.txt" >&2
  exit 1
}

source "$(dirname "$0")/x-steps.sh"

# The boxes the programs report a failure with: "Error", "Message", or the program's name.
error_boxes='^(Error|Message|Magvane|Eepvane)$'
no_error_box() {
  local box
  box=$(xdotool search --onlyvisible --name "$error_boxes" 2>/dev/null | head -1)
  [ -z "$box" ] || fail "$1: an error box appeared (\"$(xdotool getwindowname "$box")\")"
}

# After an operation has ended its report may take a moment to open: no box within 3 s. (An
# absence has no event to wait for; this is the one bounded look.)
no_error_box_after() {
  local box
  box=$(wait_window 30 "$error_boxes") || return 0
  fail "$1: an error box appeared (\"$(xdotool getwindowname "$box")\")"
}

# Keys typed into window $1: the pointer rests on its corner so that the window has the X
# keyboard focus (the display has no window manager to give it).
keys_to() {
  local window=$1
  shift
  xdotool mousemove --window "$window" 2 2 || fail "could not reach window $window"
  xdotool key --delay 100 "$@" || fail "could not type $*"
}

# One operation that shows the "Waiting" box while it talks to the reader: it must open the box
# within 10 s and close it within $1 seconds, with no error box on the way.
wait_operation() {
  local what=$1 seconds=$2
  wait_window 100 '^Waiting$' >/dev/null || { no_error_box "$what"; fail "$what did not start"; }
  wait_gone $((seconds * 10)) '^Waiting$' || fail "$what did not end within $seconds s"
  no_error_box_after "$what"
}

shoot() {
  [ -n "$shots" ] || return 0
  # The pointer off the window, so that no button shows it hovering; the window has been shown,
  # and is given a moment to draw before the picture is taken.
  xdotool mousemove 0 0
  sleep 1
  import -window "$1" "$shots/$2" || fail "could not take $2"
}

# The 2.00 reader's memory with cells 3 to 18 (the preamble and postamble texts) set to A3..B2,
# which no preset writes, so the state file shows which programming reached the reader.
memory_200() {
  local cells=() i
  for i in $(seq 0 255); do cells[i]=00; done
  cells[0]=02 cells[2]=84 cells[27]=0D cells[49]=0F cells[68]=30 cells[70]=01
  for i in $(seq 3 18); do cells[i]=$(printf '%02X' $((0xA0 + i))); done
  printf '%s' "${cells[@]}"
}

memory_in_state() {
  sed -n 's/^memory=//p' "$work/reader.txt" | tr -d ' \r'
}

start_magvane() {
  export VANE_VIRTUAL_READER="Z:$work/reader.txt"
  # Nothing the program needs may come from the current folder.
  cd "$work" || exit 2
  "$wine_run" "$bin_dir/magvane.exe" >"$work/magvane.log" 2>&1 &
  magvane_pid=$!
  # The first start of a Wine prefix makes it: allow for that.
  launcher=$(wait_window 900 '^Msr Setting Utility$') || fail "magvane's launcher did not appear"
  shoot "$launcher" windows-magvane-launcher.png
  # "Connect to Msr" has the focus in the launcher.
  keys_to "$launcher" space
}

# Closes window $1 with Alt+F4 and waits up to 15 s for process $2 to end.
close_and_wait() {
  local window=$1 pid=$2
  keys_to "$window" alt+F4
  wait_exit 150 "$pid" || fail "the program did not end after its window was closed"
}

case $mode in
  program)
    printf 'firmware=2.00\nmemory=%s\n' "$(memory_200)" >"$work/reader.txt"
    seeded=$(memory_200)
    start_magvane
    menu=$(wait_window 300 '^VR68 MSR 2\.01$') || fail "the main menu did not appear within 30 s"
    no_error_box "connect"
    # The launcher closes once the main menu is up.
    wait_gone 100 '^Msr Setting Utility$' || fail "the launcher stayed open"
    shoot "$menu" windows-magvane-main-menu.png
    # The main menu opens with "MSR Settings" focused; "Read Device" is two Tabs on, and
    # "Program  Device" (enabled by a good read) the next.
    keys_to "$menu" Tab Tab space
    wait_operation "Read Device" 30
    keys_to "$menu" Tab space
    wait_operation "Program  Device" 90
    [ "$(memory_in_state)" = "$seeded" ] ||
      fail "programming what was read changed the reader's memory"
    # Back to "Default Selection"; its window opens on "Character Mode".
    keys_to "$menu" shift+Tab shift+Tab space
    presets=$(wait_window 100 '^Preconfigured MSR Settings$') ||
      fail "the preset window did not appear"
    keys_to "$presets" space Tab space
    wait_operation "the Character Mode preset" 90
    wait_gone 50 '^Preconfigured MSR Settings$' || fail "the preset window stayed open"
    memory=$(memory_in_state)
    # The preset's texts: "MSR" before the data, Enter after it, each in its 8-byte field.
    [ "${memory:6:32}" = "4D535200000000000D00000000000000" ] ||
      fail "the reader does not hold the preset's texts: cells 3-18 are ${memory:6:32}"
    [ "${memory:0:6}" = "020084" ] || fail "the preset lost the reader's first cells"
    close_and_wait "$menu" "$magvane_pid"
    magvane_pid=""
    echo "wine-process program: read, programmed and preset a 2.00 reader in" \
      "$((SECONDS - started)) s"
    ;;
  handover)
    printf 'firmware=1.7\n' >"$work/reader.txt"
    start_magvane
    eepvane=$(wait_window 300 '^Msr Setting Program Version 1\.7G2$') ||
      fail "eepvane's window did not appear within 30 s"
    # Wine gives its windows the process id of the program's Unix process.
    eepvane_pid=$(xdotool getwindowpid "$eepvane" 2>/dev/null) ||
      fail "eepvane's window names no process"
    # magvane ends once it has started eepvane.
    wait_exit 100 "$magvane_pid" || fail "magvane did not end after the hand-over"
    magvane_pid=""
    # eepvane reads the reader as it opens: a good read closes the waiting box; a failed one
    # runs into the 15-second time-out and then shows the "Message" box.
    wait_operation "eepvane's read" 30
    grep -q '^firmware=1.7' "$work/reader.txt" || fail "the reader's state file was lost"
    shoot "$eepvane" windows-eepvane.png
    no_error_box "eepvane's read"
    close_and_wait "$eepvane" "$eepvane_pid"
    eepvane_pid=""
    echo "wine-process handover: eepvane read the 1.7 reader that magvane handed over in" \
      "$((SECONDS - started)) s"
    ;;
  *)
    echo "wine-process: unknown mode $mode" >&2
    exit 2
    ;;
esac
exit 0
