#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with sanitizers under g++ and
# under clang (which also builds the fuzz harnesses), and run all tests of both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
for preset in ci clang; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
