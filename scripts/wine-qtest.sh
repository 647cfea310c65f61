#!/usr/bin/env bash
# Runs a QtTest program of the cross-build under Wine and prints its log. A Windows program
# without a console hands QtTest's log to the debugger rather than to standard output, so the
# log goes to a file, printed once the test ends; the test's exit code is kept.
#   scripts/wine-qtest.sh build-win/bin/ui_launcher_test.exe -platform offscreen [test functions]
set -uo pipefail
log=$(mktemp --suffix=.txt)
trap 'rm -f "$log"' EXIT
"$(dirname "$0")/wine-run.sh" "$@" -o "Z:$log,txt"
rc=$?
cat "$log"
exit "$rc"
