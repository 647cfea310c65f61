#!/usr/bin/env bash
# Installs what the build, the tests and the start command need (Debian 12, as root), and any
# further packages named as arguments. Packages already installed are not asked for, so a ready
# machine never reaches apt-get.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
      libqt6svg6 libgtest-dev libgmock-dev libbenchmark-dev libevdev-dev clang-format xvfb xauth xdotool
      x11-utils libxkbcommon-dev xkb-data libx11-data libxcb1-dev libcli11-dev nlohmann-json3-dev "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
