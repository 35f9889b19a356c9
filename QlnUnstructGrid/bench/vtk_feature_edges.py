#!/usr/bin/python3
"""Peer of VisualizationPartQueryBench's BM_UgOutlineEdges: vtkFeatureEdges
(boundary and feature edges at 60 degrees, no manifold or non-manifold
edges) on the benchmark's wavy surface of 708 x 708 quads split into
1,002,528 triangles, vertex (i, j) at (0.05 i, 0.05 j, 0.3 sin(x) cos(y)).
Prints the edge count, cold (first run) and warm (best of 3) seconds. Run
with Debian's python3-vtk9 in the same minute as the benchmark:
    /usr/bin/python3 QlnUnstructGrid/bench/vtk_feature_edges.py
"""

import time

import numpy as np
import vtk
from vtk.util import numpy_support

CELLS = 708


def surface():
    n = CELLS + 1
    j, i = np.meshgrid(np.arange(n, dtype=np.float64), np.arange(n, dtype=np.float64), indexing="ij")
    x, y = 0.05 * i.ravel(), 0.05 * j.ravel()
    points = np.column_stack([x, y, 0.3 * np.sin(x) * np.cos(y)]).astype(np.float32)
    jj, ii = np.meshgrid(np.arange(CELLS), np.arange(CELLS), indexing="ij")
    a = (jj * n + ii).ravel()
    tris = np.concatenate([np.stack([a, a + 1, a + n + 1], 1), np.stack([a, a + n + 1, a + n], 1)])
    poly = vtk.vtkPolyData()
    vpoints = vtk.vtkPoints()
    vpoints.SetData(numpy_support.numpy_to_vtk(points, deep=True))
    poly.SetPoints(vpoints)
    cells = np.hstack([np.full((tris.shape[0], 1), 3, dtype=np.int64), tris]).ravel()
    ca = vtk.vtkCellArray()
    ca.SetCells(tris.shape[0], numpy_support.numpy_to_vtkIdTypeArray(cells, deep=True))
    poly.SetPolys(ca)
    return poly


def run(poly):
    edges = vtk.vtkFeatureEdges()
    edges.SetInputData(poly)
    edges.BoundaryEdgesOn()
    edges.FeatureEdgesOn()
    edges.SetFeatureAngle(60.0)
    edges.ManifoldEdgesOff()
    edges.NonManifoldEdgesOff()
    edges.ColoringOff()
    t = time.perf_counter()
    edges.Update()
    return time.perf_counter() - t, edges.GetOutput().GetNumberOfLines()


def main():
    poly = surface()
    cold, count = run(poly)
    warm = min(run(poly)[0] for _ in range(3))
    print(f"vtkFeatureEdges: {count} edges, cold {cold:.3f} s, warm {warm:.3f} s")


if __name__ == "__main__":
    main()
