#!/usr/bin/python3
"""Peer figures for IntersectionBench: VTK's fast linear-grid filters on the
N^3 hexahedral grid with the sphere field s = |p - (0.5, 0.5, 0.5)| (the grid
of the shared peer script vtk_filters.py, the scene of IntersectionBench),
each with its points merged, as the kit merges them, and without:
  oblique  vtk3DLinearGridPlaneCutter, plane through the centre, normal (1, 2, 3)
           (BM_CutOblique)
  axis     vtk3DLinearGridPlaneCutter, plane z = 0.5025 (BM_CutAxis)
  iso      vtkContour3DLinearGrid, s = 0.3 (BM_IsoSurface)
Best of 3 after a warm-up, on VTK's sequential backend (one thread) unless
VTK_SMP_BACKEND_IN_USE says otherwise. Prints per filter and merge setting the
seconds, input Mcells/s and the output's cells and points.

Usage: cut_iso_peer.py [N]   (N = 100: 1M hexahedra, 200: 8M). Needs Debian's
python3-vtk9 and python3-numpy; run with /usr/bin/python3. The shared peer
scripts are found as scripts/qln_peers.py says (QLN_PEERS_DIR, else
shared/peers beside the checkout).
"""
import os
import sys
import time

os.environ.setdefault("VTK_SMP_BACKEND_IN_USE", "Sequential")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk  # noqa: E402
from vtk_filters import grid  # noqa: E402


def cutter(ug, origin, normal, merge):
    f = vtk.vtk3DLinearGridPlaneCutter()
    f.SetInputData(ug)
    plane = vtk.vtkPlane()
    plane.SetOrigin(*origin)
    plane.SetNormal(*normal)
    f.SetPlane(plane)
    f.SetMergePoints(merge)
    f.SetInterpolateAttributes(True)
    return f


def contour(ug, value, merge):
    f = vtk.vtkContour3DLinearGrid()
    f.SetInputData(ug)
    f.SetValue(0, value)
    f.SetInputArrayToProcess(0, 0, 0, 0, "s")
    f.SetMergePoints(merge)
    return f


def best_of_3(make):
    make().Update()
    best, out = 1e30, None
    for _ in range(3):
        f = make()
        t = time.perf_counter()
        f.Update()
        best = min(best, time.perf_counter() - t)
        out = f.GetOutput()
    return best, out


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    ug = grid(n)
    cells = ug.GetNumberOfCells()
    print(f"# VTK {vtk.vtkVersion.GetVTKVersion()} backend={os.environ['VTK_SMP_BACKEND_IN_USE']} cells={cells}")
    filters = [
        ("oblique", lambda m: cutter(ug, (0.5, 0.5, 0.5), (1, 2, 3), m)),
        ("axis", lambda m: cutter(ug, (0.5, 0.5, 0.5025), (0, 0, 1), m)),
        ("iso", lambda m: contour(ug, 0.3, m)),
    ]
    for name, make in filters:
        for merge in (True, False):
            t, out = best_of_3(lambda: make(merge))
            print(f"{name:8s} merge={int(merge)} {t:8.4f} s {cells / t / 1e6:8.2f} Mcells/s "
                  f"cells={out.GetNumberOfCells()} points={out.GetNumberOfPoints()}")


if __name__ == "__main__":
    main()
