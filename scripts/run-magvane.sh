#!/usr/bin/env bash
# Builds the suite and starts magvane against a virtual reader whose state is kept in
# ~/.vane-virtual-reader.txt (created with factory defaults; firmware=2.00, 1.90 or 1.7).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANE_WERROR=ON
cmake --build build -j"$(nproc)" --target magvane eepvane vane_data
export VANE_VIRTUAL_READER="${VANE_VIRTUAL_READER:-$HOME/.vane-virtual-reader.txt}"
if [ -f "$VANE_VIRTUAL_READER" ]; then
  firmware=$(sed -n 's/^firmware=\([^ #]*\).*/\1/p' "$VANE_VIRTUAL_READER" | tail -n 1)
  echo "run-magvane: the virtual reader's state is in $VANE_VIRTUAL_READER (firmware ${firmware:-2.00})"
else
  echo "run-magvane: the virtual reader's state will be kept in $VANE_VIRTUAL_READER" \
    "(a 2.00 reader from the factory)"
fi
echo "run-magvane: for another firmware, start with a state file of your own, e.g." \
  "printf 'firmware=1.7\\n' >/tmp/reader17.txt && VANE_VIRTUAL_READER=/tmp/reader17.txt" \
  "bash scripts/run-magvane.sh (firmware=2.00, 1.90 or 1.7)"
exec ./build/bin/magvane
