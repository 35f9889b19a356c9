#!/usr/bin/python3
"""Peer of KRFxDatabaseExportBench: VTK's vtkXMLUnstructuredGridWriter
writing the 10-state model of the shared peer vtk_load.py (N^3 hexahedra,
a float32 node scalar and node 3-vector per state) as appended raw binary
with zlib compression (VTK's defaults: level 5, 32 KiB blocks), and without
compression. Prints the file size, the first write in this process (cold)
and the best of 3 after it (warm), in seconds. Run with /usr/bin/python3
(Debian's python3-vtk9) in the same minutes as the benchmark.

Usage: vtu_zlib_write_peer.py [N]     (N defaults to 100). The shared peer
scripts are found as scripts/qln_peers.py says (QLN_PEERS_DIR, else
shared/peers beside the checkout)."""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk_load  # noqa: E402  (sets the single-thread VTK backend)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    ug, _, _ = vtk_load.grid(n, 10)
    work = tempfile.mkdtemp(prefix="vtu_write_peer_")
    try:
        for fmt in ("vtu-zlib", "vtu-raw"):
            path = os.path.join(work, f"hex{n}_10st_{fmt}.vtu")
            times = []
            for _ in range(4):
                t = time.perf_counter()
                vtk_load.write(ug, fmt, path)
                times.append(time.perf_counter() - t)
            print(f"{fmt:9s} N={n} cells={ug.GetNumberOfCells()} size {os.path.getsize(path) / 1e6:7.1f} MB"
                  f"  cold {times[0]:7.3f} s  warm {min(times[1:]):7.3f} s")
            os.remove(path)
    finally:
        os.rmdir(work)


if __name__ == "__main__":
    main()
