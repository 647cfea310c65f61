#!/usr/bin/env bash
# Checks the Windows packages of a cross-build under Wine: the zip holds both programs, the data
# files, Qt with its plugins and the MinGW runtime, and its magvane.exe starts from the unpacked
# folder against a virtual reader; the setup program installs silently, with the same files and
# the Start-menu entries, and uninstalls again. Needs an X display (run it under xvfb-run) and
# xdotool. Every wait is bounded.
#   scripts/windows-package-check.sh build-win
set -euo pipefail
build=$(cd "${1:?usage: windows-package-check.sh <build folder>}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  echo "windows-package-check: no X display; run under xvfb-run" >&2
  exit 2
fi
zip=$(ls "$build"/magvane-*-win64.zip)
setup=$(ls "$build"/magvane-*-win64.exe)
work=$(mktemp -d /tmp/vane-winpkg.XXXXXX)
# A prefix of its own, so the installer writes into a Windows nobody else uses.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# Wine's menu builder would copy the Start menu entries and their icons into this user's desktop
# (~/.local/share/applications/wine); the check leaves the home as it was.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
touch "$work/started"
desktop_entries() {
  find "$HOME/.local/share/applications" "$HOME/.local/share/icons" -path '*wine*' -type f \
    -newer "$work/started" 2>/dev/null | sort
}
started=""
cleanup() {
  local status=$?
  if [ -n "$started" ]; then
    wineserver -k 2>/dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
fail() {
  echo "windows-package-check: FAIL: $*" >&2
  exit 1
}

# The files a working installation has, relative to its folder.
expected=(bin/magvane.exe bin/eepvane.exe bin/default.dat bin/charmode.dat bin/Qt6Core.dll
          bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6PrintSupport.dll bin/platforms/qwindows.dll
          bin/styles/qwindowsvistastyle.dll bin/libstdc++-6.dll bin/libgcc_s_seh-1.dll
          bin/libwinpthread-1.dll README.md)
check_files() {
  local root=$1 what=$2 f
  for f in "${expected[@]}"; do
    [ -f "$root/$f" ] || fail "$what lacks $f"
  done
}

unzip -q "$zip" -d "$work/zip"
root=$(ls -d "$work"/zip/magvane-*-win64)
check_files "$root" "the zip"
# Only what the programs need: no test library, no test platform plugins.
if unzip -l "$zip" | grep -qE 'Qt6Test|qoffscreen|qminimal|_test'; then
  fail "the zip carries test files: $(unzip -l "$zip" | grep -E 'Qt6Test|qoffscreen|qminimal|_test')"
fi

# magvane.exe from the unpacked zip shows its launcher.
printf 'firmware=2.00\n' >"$work/reader.txt"
started=1
(cd "$root/bin" && VANE_VIRTUAL_READER="Z:${work//\//\\}\\reader.txt" \
  "$here/wine-run.sh" magvane.exe >"$work/magvane.log" 2>&1 &)
found=""
for _ in $(seq 1 600); do
  if xdotool search --onlyvisible --name '^Msr Setting Utility$' >/dev/null 2>&1; then
    found=1
    break
  fi
  sleep 0.1
done
[ -n "$found" ] || fail "magvane.exe from the zip showed no launcher within 60 s: $(cat "$work/magvane.log")"
wineserver -k 2>/dev/null || true
wineserver --wait 2>/dev/null || true

# The setup program, silent, into a folder of our choosing; then the uninstaller it leaves.
"$here/wine-run.sh" "$setup" /S '/D=C:\Magvane' >"$work/setup.log" 2>&1 ||
  fail "the setup program failed: $(cat "$work/setup.log")"
wineserver --wait
installed="$WINEPREFIX/drive_c/Magvane"
check_files "$installed" "the installed folder"
menu=$(find "$WINEPREFIX/drive_c" -path '*Start Menu/Programs/Magvane*' -name '*.lnk' | sort)
for entry in Magvane.lnk Eepvane.lnk; do
  grep -q "/$entry\$" <<<"$menu" || fail "no Start-menu entry $entry (found: $menu)"
done
[ -f "$installed/Uninstall.exe" ] || fail "the setup program left no uninstaller"
[ -z "$(desktop_entries)" ] ||
  fail "the setup program wrote into this user's desktop: $(desktop_entries)"
"$here/wine-run.sh" 'C:\Magvane\Uninstall.exe' /S >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(cat "$work/uninstall.log")"
wineserver --wait
# The uninstaller copies itself away and removes the folder from there: wait for it.
for _ in $(seq 1 100); do
  [ -e "$installed/bin/magvane.exe" ] || break
  sleep 0.1
done
[ ! -e "$installed/bin/magvane.exe" ] || fail "the uninstaller left the programs behind"
echo "windows-package-check: zip and setup program good"
