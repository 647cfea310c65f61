#!/usr/bin/env bash
# Cross-builds the suite for Windows with MinGW-w64 and the Qt of ../shared/qt-mingw/, runs the
# core and window tests under Wine (on a virtual X display, for the tests that make Win32
# windows), then packs the setup program and the zip and checks both under Wine. A Wine prefix
# of its own lives in the build folder.
#   scripts/windows-build.sh             everything
#   scripts/windows-build.sh --no-tests  build and pack only
# VANE_QT_MINGW names another copy of qt-mingw-6.4.2.tar.xz.
set -euo pipefail
cd "$(dirname "$0")/.."
run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0
bash scripts/deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  googletest wine wine64 fonts-wine xvfb xauth xdotool nsis zip unzip xz-utils fonts-dejavu-core \
  librsvg2-bin icoutils
build=build-win

# Qt for MinGW, unpacked once into the build folder (again when the archive is newer).
qt_archive=${VANE_QT_MINGW:-../shared/qt-mingw/qt-mingw-6.4.2.tar.xz}
if [ ! -f "$qt_archive" ]; then
  echo "windows-build: no Qt for MinGW at $qt_archive (set VANE_QT_MINGW)" >&2
  exit 2
fi
qt="$PWD/$build/qt-mingw-6.4.2"
if [ ! -f "$qt/.unpacked" ] || [ "$qt_archive" -nt "$qt/.unpacked" ]; then
  rm -rf "$qt"
  mkdir -p "$build"
  tar -xJf "$qt_archive" -C "$build"
  touch "$qt/.unpacked"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANE_WERROR=ON -DVANE_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$qt"
cmake --build "$build" -j"$(nproc)"
export WINEPREFIX="$PWD/$build/wine-prefix"
cd "$build"
if ((run_tests)); then
  xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
fi
cpack -G NSIS
cpack -G ZIP
cd ..
xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/windows-package-check.sh "$build"
