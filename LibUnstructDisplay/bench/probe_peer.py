#!/usr/bin/python3
"""Peer figures for SurfacePathBench's BM_PathInterpolation: VTK's vtkProbeFilter
probing 2,049 evenly spaced points of the line from (0, 0, 1) to (1, 0.5, 1)
(the samples of the bench's path over the grid's top face) on the N = 100
hexahedral grid with the sphere field of the shared peer vtk_filters.py.
A new filter per run with a vtkStaticCellLocator prototype, so the locator is
built inside the timing. Best of 3 after a warm-up; seconds are wall time, cpu
the process's CPU time (the machine may be shared); also the largest error of
the probed values against s itself.

Usage: probe_peer.py [N]   (needs Debian's python3-vtk9 and python3-numpy;
run with /usr/bin/python3). The shared peer scripts are found as
scripts/qln_peers.py says (QLN_PEERS_DIR, else shared/peers beside the checkout).
"""
import os
import sys
import time

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk  # noqa: E402
from vtk.util import numpy_support as ns  # noqa: E402
from vtk_filters import grid  # noqa: E402

SAMPLES = 2049


def line_points():
    t = np.linspace(0.0, 1.0, SAMPLES)
    pts = np.column_stack([t, 0.5 * t, np.ones(SAMPLES)])
    pd = vtk.vtkPolyData()
    vp = vtk.vtkPoints()
    vp.SetData(ns.numpy_to_vtk(pts, deep=1))
    pd.SetPoints(vp)
    return pd, pts


def probe(ug, pd):
    f = vtk.vtkProbeFilter()
    f.SetInputData(pd)
    f.SetSourceData(ug)
    f.SetCellLocatorPrototype(vtk.vtkStaticCellLocator())
    f.Update()
    return f.GetOutput()


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    ug = grid(n)
    pd, pts = line_points()
    probe(ug, pd)
    best, best_cpu = 1e30, 1e30
    for _ in range(3):
        t, c = time.perf_counter(), time.process_time()
        out = probe(ug, pd)
        best = min(best, time.perf_counter() - t)
        best_cpu = min(best_cpu, time.process_time() - c)
    s = ns.vtk_to_numpy(out.GetPointData().GetArray("s"))
    valid = ns.vtk_to_numpy(out.GetPointData().GetArray("vtkValidPointMask"))
    err = np.max(np.abs(s - np.linalg.norm(pts - 0.5, axis=1)))
    print(f"# VTK {vtk.vtkVersion.GetVTKVersion()} cells={ug.GetNumberOfCells()}")
    print(f"probe    points={SAMPLES} valid={int(valid.sum())} seconds={best:.4f} cpu={best_cpu:.4f} "
          f"valueError={err:.3g}")


if __name__ == "__main__":
    main()
