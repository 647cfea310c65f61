#!/usr/bin/env bash
# Runs a Windows program of the cross-build under Wine: ctest's and GoogleTest's emulator, and
# the way to start the programs by hand. The Wine prefix is WINEPREFIX when set, else one of our
# own under the build's temporary folder, created on first use; Wine's own chatter is off.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/vane-wine-$(id -u)}
# No Mono or Gecko installer prompts while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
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
