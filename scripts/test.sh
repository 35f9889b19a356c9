#!/usr/bin/env bash
# Set up a fresh Debian machine, build everything with sanitizers under g++ and
# run every test (the layer test among them), then build the libraries and the
# fuzz harnesses under clang (ASan+UBSan, warnings as errors; the engine source
# by source, outside unity batches, so each compiles on its own) and run each
# harness for 60 s from its seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"
cmake --preset clang
cmake --build --preset clang -j "$jobs"
# The harnesses are single-threaded and each stops after a fixed wall time, so
# all of them run at once whatever the number of cores: the fuzzing takes
# about 60 s in all, not 60 s for every few harnesses.
harnesses="$(ctest --preset clang -N | sed -n 's/^Total Tests: //p')"
ctest --preset clang -j "$harnesses"
