#!/usr/bin/python3
"""Peer of KRFxDatabaseLoadBench's BM_AllStatesColdWarm: VTK's
vtkXMLUnstructuredGridReader reading the 10-state model of the shared
peers' vtk_load.py (N^3 hexahedra, a float32 node scalar and node 3-vector
per state) written as appended raw binary, uncompressed ("vtu-raw") and
zlib-compressed ("vtu-zlib", VTK's defaults). Per format it prints the file
size, "cold": the first read in a fresh process, best of 3 processes, and
"warm": the best of 3 reads in this process after a first one. With
--uncached each cold process reads the file after it was dropped from the
page cache (fsync, then posix_fadvise DONTNEED), as the benchmark's third
argument 1 does; without, the file is cached and cold pays the fresh
process's first touch of its memory only. Run with /usr/bin/python3
(Debian's python3-vtk9) in the same minutes as the benchmark, VTK on the
core next to the kit's: taskset -c N /usr/bin/python3 vtu_load_peer.py 200.

The shared peer scripts are found as scripts/qln_peers.py says
(QLN_PEERS_DIR, else shared/peers beside the checkout).

Usage: vtu_load_peer.py [N] [--uncached] [--formats vtu-raw,vtu-zlib]
       (N defaults to 100)"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk_load  # noqa: E402  (sets the single-thread VTK backend)


def drop_from_page_cache(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
        os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
    finally:
        os.close(fd)


def cold(fmt, path, uncached, reps=3):
    times = []
    for _ in range(reps):
        if uncached:
            drop_from_page_cache(path)
        out = subprocess.run([sys.executable, "-c", vtk_load.COLD, fmt, path], capture_output=True, text=True,
                             check=True, env=dict(os.environ))
        times.append(float(out.stdout.strip().splitlines()[-1]))
    return times


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    n = int(args[0]) if args else 100
    uncached = "--uncached" in sys.argv
    formats = ["vtu-raw", "vtu-zlib"]
    for a in sys.argv[1:]:
        if a.startswith("--formats="):
            formats = a.split("=", 1)[1].split(",")
    states = 10
    ug, s, _ = vtk_load.grid(n, states)
    cells, points = ug.GetNumberOfCells(), ug.GetNumberOfPoints()
    s_last = s * vtk_load.np.float32(1 + (states - 1) / 10)
    work = tempfile.mkdtemp(prefix="vtu_load_peer_")
    try:
        paths = {}
        for fmt in formats:
            paths[fmt] = os.path.join(work, f"hex{n}_{states}st_{fmt}.vtu")
            vtk_load.write(ug, fmt, paths[fmt])
        del ug
        os.sync()
        for fmt in formats:
            path = paths[fmt]
            colds = cold(fmt, path, uncached)
            warm = vtk_load.read_best(fmt, path, cells, points, states, s_last)
            print(f"{fmt:9s} N={n} cells={cells} size {os.path.getsize(path) / 1e6:7.1f} MB"
                  f" {'uncached' if uncached else 'cached'}  cold {min(colds):7.3f} s"
                  f" ({' '.join(f'{t:.3f}' for t in colds)})  warm {warm:7.3f} s", flush=True)
    finally:
        for path in os.listdir(work):
            os.remove(os.path.join(work, path))
        os.rmdir(work)


if __name__ == "__main__":
    main()
