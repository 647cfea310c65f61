#!/bin/bash
# Magvane hands a 1.7 reader over to eepvane: start the built magvane against a 1.7 virtual
# reader, press "Connect to Msr" with real X input, and see eepvane open, read that same reader
# (the state file named by VANE_VIRTUAL_READER is inherited) and show its settings without an
# error box. Needs an X display (run it under xvfb-run) and xdotool. Every wait is bounded.
#
# Usage: handover.sh <folder holding magvane and eepvane> [picture of eepvane's window.png]
set -u

bin_dir=${1:?usage: handover.sh <program folder> [screenshot.png]}
shot=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  echo "handover: no X display; run under xvfb-run" >&2
  exit 2
fi

work=$(mktemp -d /tmp/vane-handover.XXXXXX)
magvane_pid=""
eepvane_pid=""
cleanup() {
  [ -n "$eepvane_pid" ] && kill "$eepvane_pid" 2>/dev/null
  [ -n "$magvane_pid" ] && kill "$magvane_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "handover: FAIL: $*" >&2
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u | sed 's/^/  window: /' >&2
  exit 1
}

source "$(dirname "$0")/x-steps.sh"

printf 'firmware=1.7\n' >"$work/reader.txt"
export VANE_VIRTUAL_READER="$work/reader.txt"
# The hand-over starts eepvane from magvane's own folder, not from here.
cd "$work" || exit 2
"$bin_dir/magvane" >"$work/magvane.log" 2>&1 &
magvane_pid=$!

launcher=$(wait_window 150 '^Msr Setting Utility$') || fail "magvane's launcher did not appear"
# "Connect to Msr" is Command1 at 480,240 twips, 1815 x 615 twips: its middle is at 92,36 pixels.
xdotool mousemove --window "$launcher" 92 36 click 1 || fail "could not click Connect to Msr"

eepvane=$(wait_window 300 '^Msr Setting Program Version 1\.7G2$') ||
  fail "eepvane's window did not appear within 30 s"
eepvane_pid=$(xdotool getwindowpid "$eepvane" 2>/dev/null)

# magvane ends once it has started eepvane.
wait_exit 100 "$magvane_pid" || fail "magvane did not end after the hand-over"
magvane_pid=""

# A good read takes a few seconds and closes the waiting box; a failed one runs into the
# 15-second time-out and then shows the "Message" error box.
for _ in $(seq 1 120); do
  xdotool search --onlyvisible --name '^Message$' >/dev/null 2>&1 &&
    fail "eepvane reported an error box instead of the reader's settings"
  if ! xdotool search --onlyvisible --name '^Waiting$' >/dev/null 2>&1; then
    break
  fi
  sleep 0.1
done
xdotool search --onlyvisible --name '^Waiting$' >/dev/null 2>&1 &&
  fail "eepvane's read did not finish within 12 s"
sleep 1
xdotool search --onlyvisible --name '^Message$' >/dev/null 2>&1 &&
  fail "eepvane reported an error box instead of the reader's settings"
grep -q '^firmware=1.7' "$work/reader.txt" || fail "the reader's state file was lost"

if [ -n "$shot" ] && command -v import >/dev/null; then
  import -window "$eepvane" "$shot"
fi
echo "handover: eepvane read the 1.7 reader that magvane handed over"
exit 0
