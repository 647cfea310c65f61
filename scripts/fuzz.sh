#!/usr/bin/env bash
# Runs every fuzz target of a VANE_FUZZ build over its seed corpus and then over a bounded
# number of new inputs from a fixed seed, so the same run fails the same way again. New inputs
# and findings go to a scratch folder, never into the checkout; a finding stops the script.
#   scripts/fuzz.sh [build folder] [new inputs per target]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
runs=${2:-2000}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in config_open image_text key_tokens settings_file reader_state helper_protocol; do
  corpora=("fuzz/corpus/$target")
  # The shipped configuration files are seeds of both configuration parsers.
  case $target in config_open | image_text) corpora+=(data) ;; esac
  mkdir -p "$scratch/$target"
  echo "fuzz: $target"
  if ! "$build/bin/${target}_fuzz" -seed=1 -runs="$runs" -artifact_prefix="$scratch/$target-" \
      "$scratch/$target" "${corpora[@]}" > "$scratch/$target.log" 2>&1; then
    tail -n 40 "$scratch/$target.log"
    for finding in "$scratch/$target"-*; do
      [ -e "$finding" ] && echo "input that broke it (hex):" && od -An -tx1 "$finding" | head -n 20
    done
    exit 1
  fi
  grep -E '^Done' "$scratch/$target.log"
done
