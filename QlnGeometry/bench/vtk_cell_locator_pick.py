#!/usr/bin/python3
"""The ray pick of GeoPickBench through VTK's vtkCellLocator, for a ratio
measured in the same minute.

The model is GeoPickBench's: 10,000 parts of 100 triangles (an 11 x 6 grid of
vertices at z = part % 97), part p moved by (12 (p % 100), 7 (p / 100), 0),
in world coordinates as float triangles. The ray falls straight down from
(603.3, 352.6, 1000). The locator is built apart; only IntersectWithLine is
timed (median of N calls).

Run with Debian's python3-vtk9 and python3-numpy:
    /usr/bin/python3 QlnGeometry/bench/vtk_cell_locator_pick.py [calls]
"""

import sys
import time

import numpy as np
import vtk
from vtk.util import numpy_support


def pick_model():
    parts = 10000
    i, j = np.meshgrid(np.arange(11, dtype=np.float64), np.arange(6, dtype=np.float64))
    grid = np.stack([i.ravel(), j.ravel()], axis=1)  # 66 vertices, row by row
    p = np.arange(parts)
    offsets = np.stack([12.0 * (p % 100), 7.0 * (p // 100)], axis=1)
    xy = (grid[None, :, :] + offsets[:, None, :]).reshape(-1, 2)
    z = np.repeat((p % 97).astype(np.float64), 66)
    points = np.column_stack([xy, z]).astype(np.float32)

    quads = []
    for jj in range(5):
        for ii in range(10):
            a = jj * 11 + ii
            b, c = a + 1, a + 11
            d = c + 1
            quads += [a, b, d, a, d, c]
    local = np.array(quads, dtype=np.int64).reshape(-1, 3)
    tris = (local[None, :, :] + (66 * p)[:, None, None]).reshape(-1, 3)

    poly = vtk.vtkPolyData()
    vpoints = vtk.vtkPoints()
    vpoints.SetData(numpy_support.numpy_to_vtk(points, deep=True))
    poly.SetPoints(vpoints)
    cells = np.hstack([np.full((tris.shape[0], 1), 3, dtype=np.int64), tris]).ravel()
    ca = vtk.vtkCellArray()
    ca.SetCells(tris.shape[0], numpy_support.numpy_to_vtkIdTypeArray(cells, deep=True))
    poly.SetPolys(ca)
    return poly


def main():
    calls = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    poly = pick_model()
    locator = vtk.vtkCellLocator()
    locator.SetDataSet(poly)
    t0 = time.perf_counter()
    locator.BuildLocator()
    build = time.perf_counter() - t0

    p1 = [603.3, 352.6, 1000.0]
    p2 = [603.3, 352.6, -1000.0]
    t = vtk.reference(0.0)
    x = [0.0, 0.0, 0.0]
    pc = [0.0, 0.0, 0.0]
    sub_id = vtk.reference(0)
    cell_id = vtk.reference(0)
    times = []
    hit = 0
    for _ in range(calls):
        s = time.perf_counter()
        hit = locator.IntersectWithLine(p1, p2, 0.0, t, x, pc, sub_id, cell_id)
        times.append(time.perf_counter() - s)
    times.sort()
    print("triangles %d" % poly.GetNumberOfCells())
    print("vtkCellLocator build %.1f ms" % (build * 1e3))
    print("vtkCellLocator IntersectWithLine median %.4f ms, best %.4f ms (hit %d, cell %d, z %.3f)"
          % (times[len(times) // 2] * 1e3, times[0] * 1e3, hit, int(cell_id), x[2]))


if __name__ == "__main__":
    main()
