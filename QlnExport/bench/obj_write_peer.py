#!/usr/bin/python3
"""Peer of ObjExportBench: VTK's vtkOBJWriter writing an N x N quad shell as
2 N^2 triangles over (N + 1)^2 points with a normal and a texture
coordinate per point, what the OBJ writer writes of the benchmark's shell.
Prints "cold X warm Y": the first write in this process and the best of
three after it, in seconds. Run with /usr/bin/python3 (python3-vtk9).

Usage: obj_write_peer.py N OUT.obj"""

import os
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk, numpy_to_vtkIdTypeArray
from vtkmodules.vtkCommonCore import vtkPoints
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkPolyData
from vtkmodules.vtkIOGeometry import vtkOBJWriter


def shell(n):
    j, i = np.mgrid[0:n + 1, 0:n + 1]
    xyz = np.stack([i.ravel(), j.ravel(), np.zeros(i.size)], axis=1).astype(np.float64)
    points = vtkPoints()
    points.SetData(numpy_to_vtk(xyz, deep=True))
    q = (np.arange(n)[None, :] + (n + 1) * np.arange(n)[:, None]).ravel()
    tri = np.stack([q, q + 1, q + n + 2, q, q + n + 2, q + n + 1], axis=1).reshape(-1, 3)
    cells = vtkCellArray()
    offsets = np.arange(0, 3 * len(tri) + 1, 3, dtype=np.int64)
    cells.SetData(numpy_to_vtkIdTypeArray(offsets, deep=True),
                  numpy_to_vtkIdTypeArray(tri.ravel().astype(np.int64), deep=True))
    poly = vtkPolyData()
    poly.SetPoints(points)
    poly.SetPolys(cells)
    normals = numpy_to_vtk(np.tile([0.0, 0.0, 1.0], (xyz.shape[0], 1)), deep=True)
    normals.SetName("Normals")
    poly.GetPointData().SetNormals(normals)
    s = (xyz[:, 0] + xyz[:, 1]) / (2.0 * n)
    tc = numpy_to_vtk(np.stack([s, np.full_like(s, 0.25)], axis=1).astype(np.float32), deep=True)
    tc.SetName("TCoords")
    poly.GetPointData().SetTCoords(tc)
    return poly


def main():
    n = int(sys.argv[1])
    out = sys.argv[2]
    poly = shell(n)
    writer = vtkOBJWriter()
    writer.SetInputData(poly)
    writer.SetFileName(out)
    times = []
    for _ in range(4):
        t = time.perf_counter()
        writer.Write()
        times.append(time.perf_counter() - t)
    print(f"cold {times[0]:.4f} warm {min(times[1:]):.4f}")
    print(f"file {os.path.getsize(out) / 1e6:.1f} MB, {poly.GetNumberOfCells()} triangles")
    os.remove(out)


if __name__ == "__main__":
    main()
