#!/bin/bash
# Magvane started from a given folder reaches its main menu: start it against a 2.00 virtual
# reader, press "Connect to Msr" with real X input, and see the main menu open with no error box
# (so default.dat was found where the program looks for it), then end it. Needs an X display
# (run it under xvfb-run) and xdotool. Every wait is bounded.
#
# Usage: main-menu.sh <folder holding magvane> [folder for screenshots]
set -u

bin_dir=${1:?usage: main-menu.sh <program folder> [screenshot folder]}
shots=${2:-}
if [ -z "${DISPLAY:-}" ]; then
  echo "main-menu: no X display; run under xvfb-run" >&2
  exit 2
fi

work=$(mktemp -d /tmp/vane-main-menu.XXXXXX)
magvane_pid=""
cleanup() {
  [ -n "$magvane_pid" ] && kill "$magvane_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "main-menu: FAIL: $*" >&2
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sort -u | sed 's/^/  window: /' >&2
  sed 's/^/  magvane: /' "$work/magvane.log" >&2
  exit 1
}

source "$(dirname "$0")/x-steps.sh"

# A picture of one window, once it has drawn itself.
shoot() {
  [ -n "$shots" ] || return 0
  sleep 1
  import -window "$1" "$shots/$2" || fail "could not take $2"
}

printf 'firmware=2.00\n' >"$work/reader.txt"
export VANE_VIRTUAL_READER="$work/reader.txt"
# Nothing the program needs may come from the current folder.
cd "$work" || exit 2
"$bin_dir/magvane" >"$work/magvane.log" 2>&1 &
magvane_pid=$!

launcher=$(wait_window 150 '^Msr Setting Utility$') || fail "magvane's launcher did not appear"
shoot "$launcher" magvane-launcher.png
# "Connect to Msr" is Command1 at 480,240 twips, 1815 x 615 twips: its middle is at 92,36 pixels.
xdotool mousemove --window "$launcher" 92 36 click 1 || fail "could not click Connect to Msr"

menu=$(wait_window 300 '^VR68 MSR 2\.01$') || fail "the main menu did not appear within 30 s"
xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 &&
  fail "magvane showed an error box on its way to the main menu"
shoot "$menu" magvane-main-menu.png
kill -0 "$magvane_pid" 2>/dev/null || fail "magvane ended by itself"
kill "$magvane_pid"
wait "$magvane_pid" 2>/dev/null
magvane_pid=""
echo "main-menu: magvane from $bin_dir reached its main menu"
exit 0
