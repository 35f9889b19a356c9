#!/usr/bin/env python3
"""A run stopped by SIGINT, SIGTERM or SIGHUP leaves its output folder as it
was, and the temporary folder too: each tool that writes is stopped in the
middle of writing (its scratch folder or temporary file there to see), and
afterwards the folder holds what it held before, byte for byte (an earlier
output of the same name among it), and the process ended by the signal.

How a run is caught in the middle: the test watches the folder until what
the tool makes while it writes appears, stops the process (SIGSTOP), and
looks again. Still there, the tool is caught in the middle of it for sure:
the signal is sent, then SIGCONT. Gone (the tool put its outputs in place
between the two looks), the run goes on and is tried again. So the verdict
does not depend on the machine's speed, only the number of tries does.

    CheckStoppedRuns.py --work DIR --make-block testdata/make-block.py
        --krfinfo PATH --krfpicture PATH --krfexport PATH --krfreport PATH
"""
import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time

TRIES = 8


def listing(folder):
    """Every entry below the folder, hidden ones too, with each file's digest."""
    entries = {}
    for root, folders, files in os.walk(folder):
        for name in folders:
            entries[os.path.relpath(os.path.join(root, name), folder)] = "folder"
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                entries[os.path.relpath(path, folder)] = hashlib.sha256(f.read()).hexdigest()
    return entries


def writing(folder, kind):
    """Whether the tool is writing: its scratch folder holds a file
    ("scratch-tmp": a temporary file of a writer in it, "scratch": any file),
    or a temporary file of the write rule stands in the folder ("tmp")."""
    try:
        names = os.listdir(folder)
    except FileNotFoundError:
        return False
    if kind == "tmp":
        return any(n.startswith(".") and n.endswith(".tmp") for n in names)
    for name in names:
        scratch = os.path.join(folder, name)
        if name.startswith(".krf") and os.path.isdir(scratch):
            try:
                inside = os.listdir(scratch)
            except FileNotFoundError:
                continue
            if any(kind == "scratch" or n.endswith(".tmp") for n in inside):
                return True
    return False


def stop_in_the_middle(command, folder, kind, stop, env):
    """Runs the command and stops it with the signal while it writes; the
    exit status, or None when the run ended before it could be caught."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    caught = False
    while process.poll() is None:
        if not writing(folder, kind):
            time.sleep(0.002)
            continue
        os.kill(process.pid, signal.SIGSTOP)
        _, status = os.waitpid(process.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            process.returncode = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
            break
        if writing(folder, kind):
            os.kill(process.pid, stop)
            caught = True
        os.kill(process.pid, signal.SIGCONT)
        if caught:
            break
    _, err = process.communicate()
    if not caught:
        return None, err
    return process.returncode, err


def main():
    parser = argparse.ArgumentParser()
    for option in ("--work", "--make-block", "--krfinfo", "--krfpicture", "--krfexport", "--krfreport"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    # A block of 100,000 hexahedra: writing it takes long enough to be
    # caught (a second or more in the sanitizer build).
    big = os.path.join(work, "big.krf")
    with open(big, "w") as f:
        subprocess.run([sys.executable, args.make_block, "--cells", "100x50x20"], stdout=f, check=True)

    out = os.path.join(work, "out")
    tmp = os.path.join(work, "tmp")
    # tool, command, what shows it writing, the signal, a file of an earlier
    # run in the folder under the name the run writes
    runs = [
        ("krfexport", [args.krfexport, big, out], "scratch-tmp", signal.SIGTERM, "big.obj"),
        ("krfreport", [args.krfreport, big, out], "scratch", signal.SIGHUP, "big-report.html"),
        ("krfpicture", [args.krfpicture, big, "--state", "3", "--scalar", "5", "--size", "4096x4096",
                        os.path.join(out, "big.png")], "tmp", signal.SIGINT, "big.png"),
        ("krfinfo", [args.krfinfo, "--write-binary", big, os.path.join(out, "twin.krf")], "tmp", signal.SIGTERM,
         "twin.krf"),
    ]
    failures = []
    for tool, command, kind, stop, earlier in runs:
        status = None
        for _ in range(TRIES):
            # The folder as an earlier run and the user left it; nothing in
            # the temporary folder.
            for folder in (out, tmp):
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
            for name, text in ((earlier, "an earlier run's " + earlier), ("notes.txt", "the user's own file")):
                with open(os.path.join(out, name), "w") as f:
                    f.write(text + "\n")
            before = listing(out)
            status, err = stop_in_the_middle(command, out, kind, stop, dict(os.environ, TMPDIR=tmp))
            if status is not None:
                break
        if status is None:
            failures.append("%s: not caught while it wrote in %d tries" % (tool, TRIES))
            continue
        after = listing(out)
        left = listing(tmp)
        name = signal.Signals(stop).name
        if status != -stop:
            failures.append("%s: stopped by %s, it ended with %s:\n%s" % (tool, name, status, err.decode()))
        if after != before:
            added = sorted(set(after) - set(before))
            changed = sorted(n for n in before if after.get(n) != before[n])
            failures.append("%s: stopped by %s, it left %s and changed %s" % (tool, name, added, changed))
        if left:
            failures.append("%s: stopped by %s, it left in the temporary folder %s" % (tool, name, sorted(left)))
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
