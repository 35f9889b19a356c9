#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with sanitizers under g++ and
# run every test, then build the libraries and the fuzz harnesses under clang
# (ASan+UBSan, warnings as errors) and run each harness for 60 s from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
for preset in ci clang; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
