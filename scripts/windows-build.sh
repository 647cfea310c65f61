#!/usr/bin/env bash
# Cross-builds the suite for Windows with MinGW-w64 and runs its tests under Wine (on a virtual
# X display, for the tests that make windows). A fresh Wine prefix lives in the build folder.
#   scripts/windows-build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 \
  googletest wine64 xvfb xauth
build=build-win
options=(-DVANE_CORE_ONLY=ON)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANE_WERROR=ON -DVANE_BENCH=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" "${options[@]}"
cmake --build "$build" -j"$(nproc)"
export WINEPREFIX="$PWD/$build/wine-prefix"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)"
