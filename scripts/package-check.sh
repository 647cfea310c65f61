#!/usr/bin/env bash
# Checks the installed form of the suite, after scripts/test.sh (it reuses that build folder):
#  1. installs the build into a scratch folder and checks that every file is where the desktop
#     and the programs look for it, and that the desktop entries and metainfo validate;
#  2. builds the Debian package (cpack) and runs lintian on it: an error fails;
#  3. installs the package on this machine (apt-get brings its dependencies), then starts
#     vanectl and magvane from /usr/bin, magvane on a virtual X display against virtual readers
#     (a 2.00 reader to its main menu, and a 1.7 reader handed over to eepvane).
# A package that was not installed before is purged again at the end. Installs packages, so it
# runs as root or with sudo.
#   scripts/package-check.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
started=$SECONDS
bash scripts/deps.sh lintian desktop-file-utils appstream
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
[ -f "$build/CMakeCache.txt" ] || { echo "package-check: no build in $build; run scripts/test.sh" >&2; exit 2; }
cmake --build "$build" -j"$(nproc)"

scratch=$(mktemp -d)
installed_before=0
dpkg-query -W -f='${Status}' magvane 2>/dev/null | grep -q 'install ok installed' && installed_before=1
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "package-check: FAIL: $*" >&2
  exit 1
}

echo "package-check: install into a scratch folder"
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$scratch/stage/usr"
for f in bin/magvane bin/eepvane bin/vanectl share/magvane/default.dat share/magvane/charmode.dat \
    share/man/man1/magvane.1.gz share/man/man1/eepvane.1.gz share/man/man1/vanectl.1.gz \
    share/doc/magvane/copyright share/doc/magvane/changelog.gz; do
  [ -f "$usr/$f" ] || fail "the install has no /usr/$f"
done
# Each program's entry starts an installed program, names an installed icon, and is the one its
# metainfo launches.
for program in magvane eepvane; do
  entry="$usr/share/applications/$program.desktop"
  metainfo="$usr/share/metainfo/org.magvane.$program.metainfo.xml"
  if [ ! -f "$entry" ] || [ ! -f "$metainfo" ]; then
    fail "no desktop entry or metainfo for $program"
  fi
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [ -x "$usr/bin/$exec_name" ] || fail "$program.desktop starts $exec_name, which is not installed"
  [ -f "$usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
    fail "$program.desktop names the icon $icon, which is not installed"
  grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" ||
    fail "the metainfo of $program does not launch $program.desktop"
  desktop-file-validate "$entry"
done
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml
helper=libexec/magvane/vane-kbc-helper
has_helper=0
if [ -e "$build/bin/vane-kbc-helper" ]; then
  has_helper=1
  [ -x "$usr/$helper" ] || fail "the install has no /usr/$helper"
fi

echo "package-check: build the Debian package"
rm -f "$build"/magvane_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/magvane_*.deb)
echo "package-check: lintian $(basename "$deb")"
lintian_user=()
# lintian refuses to unpack as root: it runs as nobody on a copy nobody can read.
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$scratch"
  cp "$deb" "$scratch/"
  deb_for_lintian="$scratch/$(basename "$deb")"
  chmod 644 "$deb_for_lintian"
  lintian_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$scratch")
else
  deb_for_lintian=$(realpath "$deb")
fi
# From a folder that user can enter: the checkout may lie in a private one (mode 0700).
(cd "$scratch" && "${lintian_user[@]}" lintian --fail-on error,warning --display-info \
  "$deb_for_lintian")

echo "package-check: install the package"
apt_install() {
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    --reinstall "$(realpath "$deb")" >"$scratch/apt.log" 2>&1
}
if ! apt_install; then
  # Package lists missing or stale for the dependencies: fetch them once.
  $SUDO apt-get update -qq
  apt_install || { cat "$scratch/apt.log" >&2; fail "the package does not install"; }
fi
getent group vane >/dev/null || fail "the package did not create the vane group"
if [ "$has_helper" -eq 1 ]; then
  [ "$(stat -c '%U:%G %a' "/usr/$helper")" = "root:vane 750" ] ||
    fail "the helper is $(stat -c '%U:%G %a' "/usr/$helper"), not root:vane 750"
  # A file system without extended attributes takes no capability; the set-up says so itself.
  echo "package-check: helper capabilities: $(getcap "/usr/$helper" 2>/dev/null || true)"
fi

echo "package-check: start the installed programs"
/usr/bin/vanectl --help >/dev/null || fail "vanectl --help failed"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" tests/process/main-menu.sh /usr/bin ||
  fail "the installed magvane did not reach its main menu"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" tests/process/handover.sh /usr/bin ||
  fail "the installed magvane did not hand a 1.7 reader over to the installed eepvane"

if [ "$installed_before" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get purge -y -qq magvane >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log" >&2; fail "the package does not purge"; }
fi
echo "package-check: passed in $((SECONDS - started)) s"
