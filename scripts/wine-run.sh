#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine: ctest's and GoogleTest's emulator, and
# the way to start the programs by hand. The Wine prefix is WINEPREFIX when set, else one of this
# checkout's own (build-win/wine-prefix), created on first use, so checkouts side by side never
# share a Windows; Wine's own chatter is off.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$(cd "$(dirname "$0")/.." && pwd)/build-win/wine-prefix}
# No Mono or Gecko installer prompts while the prefix is made, and no menu entries or icons of
# Windows programs written into the user's desktop (Wine's menu builder).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
if [ ! -f "$WINEPREFIX/.vane-ready" ]; then
  # Tests started side by side make the prefix once, one after the other.
  mkdir -p "$WINEPREFIX"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.vane-ready" ]; then
    wine wineboot --init >/dev/null 2>&1
    # A crashing program ends with its backtrace on standard error rather than waiting for
    # someone to close Wine's crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1
    wineserver --wait
    touch "$WINEPREFIX/.vane-ready"
  fi
  exec 9>&-
fi
exec wine "$@"
