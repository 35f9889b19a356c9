#!/usr/bin/env bash
# Set up a fresh Debian machine, build the optimised kit and run its demonstration.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
cmake --preset release
cmake --build --preset release -j "$jobs"
if [ -x build/release/demo/qlndemo ]; then
  build/release/demo/qlndemo
fi
