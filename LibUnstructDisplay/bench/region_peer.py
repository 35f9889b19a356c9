#!/usr/bin/python3
"""Peer figures for RegionBench: VTK's vtkPolyDataConnectivityFilter (all
regions, coloured) on the cuts that RegionBench builds: 1 region (708 x 706
quads) and 1000 strips of 1 x 500 quads, each quad split along its rising
diagonal. Best of 3 after a warm-up; prints regions, triangles and seconds.

Usage: region_peer.py   (needs Debian's python3-vtk9 and python3-numpy)
"""
import time
import numpy as np
import vtk
from vtk.util import numpy_support as ns


def cut(patches, nx, ny):
    pts, tris = [], []
    base = 0
    for p in range(patches):
        j, i = np.meshgrid(np.arange(ny + 1), np.arange(nx + 1), indexing="ij")
        pts.append(np.column_stack([i.ravel(), (j + p * (ny + 2)).ravel(), np.zeros(i.size)]))
        row = nx + 1
        jj, ii = np.meshgrid(np.arange(ny), np.arange(nx), indexing="ij")
        a = (base + jj * row + ii).ravel()
        tris.append(np.column_stack([a, a + 1, a + row + 1, a, a + row + 1, a + row]).reshape(-1, 3))
        base += (nx + 1) * (ny + 1)
    pts = np.vstack(pts).astype(np.float32)
    tris = np.vstack(tris).astype(np.int64)
    pd = vtk.vtkPolyData()
    vp = vtk.vtkPoints()
    vp.SetData(ns.numpy_to_vtk(pts, deep=1))
    pd.SetPoints(vp)
    cells = vtk.vtkCellArray()
    offsets = np.arange(0, 3 * len(tris) + 1, 3, dtype=np.int64)
    cells.SetData(ns.numpy_to_vtkIdTypeArray(offsets, deep=1), ns.numpy_to_vtkIdTypeArray(tris.ravel(), deep=1))
    pd.SetPolys(cells)
    return pd


def run(pd):
    f = vtk.vtkPolyDataConnectivityFilter()
    f.SetInputData(pd)
    f.SetExtractionModeToAllRegions()
    f.ColorRegionsOn()
    f.Update()
    return f.GetNumberOfExtractedRegions()


for name, (patches, nx, ny) in (("1", (1, 708, 706)), ("1000", (1000, 500, 1))):
    pd = cut(patches, nx, ny)
    run(pd)
    best = 1e30
    for _ in range(3):
        t = time.perf_counter()
        n = run(pd)
        best = min(best, time.perf_counter() - t)
    print(f"regions/{name}: regions={n} triangles={pd.GetNumberOfPolys()} seconds={best:.4f}")
