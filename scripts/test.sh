#!/usr/bin/env bash
# Set up a fresh Debian machine, then check everything in two passes:
#  - g++ checks every source that the release build compiles (libraries,
#    tools, benchmarks) and every test source for its warnings (warnings as
#    errors), the engine source by source outside unity batches so each
#    compiles on its own, the tests in batches of the reverse order of the
#    clang build's so that none leans on a neighbour, generating no code
#    (scripts/compile-check.py);
#  - clang builds every target with AddressSanitizer and
#    UndefinedBehaviorSanitizer, warnings as errors (libraries, tools, tests,
#    fuzz harnesses, benchmarks; the install test builds the examples), runs
#    every test (the layer and install tests among them), then runs each fuzz
#    harness for 60 s from its seeds and replays its corpus under the host's
#    assertion action.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
source scripts/env.sh
cmake --preset gcc
python3 scripts/compile-check.py build/gcc -j "$jobs"
cmake --preset ci
cmake --build --preset ci -j "$jobs"
ctest --preset ci -LE fuzz -j "$jobs"
# The harnesses are single-threaded and each stops after a fixed wall time, so
# all of them run at once whatever the number of cores: the fuzzing takes
# about 60 s in all, not 60 s for every few harnesses.
harnesses="$(ctest --preset ci -L fuzz -N | sed -n 's/^Total Tests: //p')"
ctest --preset ci -L fuzz -j "$harnesses"
