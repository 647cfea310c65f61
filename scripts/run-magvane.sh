#!/usr/bin/env bash
# Builds the suite and starts magvane against a virtual reader whose state is kept in
# ~/.vane-virtual-reader.txt (created with factory defaults; firmware=2.00, 1.90 or 1.7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANE_WERROR=ON
cmake --build build -j"$(nproc)" --target magvane eepvane vane_data
export VANE_VIRTUAL_READER="${VANE_VIRTUAL_READER:-$HOME/.vane-virtual-reader.txt}"
exec ./build/bin/magvane
