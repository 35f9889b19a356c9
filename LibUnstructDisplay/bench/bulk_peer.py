#!/usr/bin/python3
"""Peer figures for BulkCalculationBench: VTK's vtkIntegrateAttributes over the
N = 100 hexahedral grid with the sphere field of the shared peer vtk_filters.py
(1M hexahedra): over its outer surface, triangulated as the display part draws
it (120,000 triangles, extracted outside the timing), and over the grid's
volume. Best of 3 after a warm-up; prints size, seconds, area or volume and
the integral of s.

Usage: bulk_peer.py [N]   (needs Debian's python3-vtk9 and python3-numpy;
run with /usr/bin/python3). The shared peer scripts are found as
scripts/qln_peers.py says (QLN_PEERS_DIR, else shared/peers beside the checkout).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk  # noqa: E402
from vtk_filters import grid  # noqa: E402


def integrate(data):
    f = vtk.vtkIntegrateAttributes()
    f.SetInputData(data)
    f.Update()
    out = f.GetOutput()
    size = out.GetCellData().GetArray("Area") or out.GetCellData().GetArray("Volume")
    return size.GetValue(0), out.GetPointData().GetArray("s").GetValue(0)


def best_of_3(data):
    integrate(data)
    best, best_cpu = 1e30, 1e30
    for _ in range(3):
        t, c = time.perf_counter(), time.process_time()
        out = integrate(data)
        best = min(best, time.perf_counter() - t)
        best_cpu = min(best_cpu, time.process_time() - c)
    return best, best_cpu, out


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    ug = grid(n)
    geometry = vtk.vtkGeometryFilter()
    geometry.SetInputData(ug)
    triangles = vtk.vtkTriangleFilter()
    triangles.SetInputConnection(geometry.GetOutputPort())
    triangles.Update()
    surface = triangles.GetOutput()
    print(f"# VTK {vtk.vtkVersion.GetVTKVersion()} cells={ug.GetNumberOfCells()}")
    for name, data in (("surface", surface), ("volume", ug)):
        t, c, (size, integral) = best_of_3(data)
        print(f"{name:8s} cells={data.GetNumberOfCells()} seconds={t:.4f} cpu={c:.4f} size={size:.6f} "
              f"integral={integral:.6f}")


if __name__ == "__main__":
    main()
