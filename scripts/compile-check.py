#!/usr/bin/env python3
"""Compiles every source of a configured build for its diagnostics alone.

    python3 scripts/compile-check.py BUILD_DIR [-j JOBS]

Runs each command of BUILD_DIR/compile_commands.json with -fsyntax-only in
place of its object file, JOBS at a time (by default as many as the cores
this process may use), and fails when any of them fails or prints anything.
The g++ pass of the test command uses it: g++ parses and checks every
source (unity batches as they are configured, the engine source by source,
the tests' batches in the reverse order of the clang build's) with
warnings as errors, and generates no code, which the clang build does.
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def syntax_only(entry):
    """The entry's compiler call without its outputs, checking only."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if arg in ("-MD", "-MMD"):
            continue
        kept.append(arg)
    return kept + ["-fsyntax-only"]


def check(entry):
    result = subprocess.run(syntax_only(entry), cwd=entry["directory"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    return entry["file"], result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("-j", "--jobs", type=int,
                        default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()

    path = os.path.join(options.build_dir, "compile_commands.json")
    try:
        with open(path) as f:
            entries = json.load(f)
    except (OSError, ValueError) as e:
        print(f"compile-check: cannot read {path}: {e}", file=sys.stderr)
        return 2

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for source, status, output in pool.map(check, entries):
            if status != 0 or output:
                failed += 1
                print(f"compile-check: {source}", file=sys.stderr)
                sys.stderr.write(output)
    print(f"compile-check: {len(entries)} translation units, "
          f"{failed} with diagnostics")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
