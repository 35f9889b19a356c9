#!/usr/bin/python3
"""Reads an OBJ file with VTK's vtkOBJReader and holds every triangle corner
against the expected values the test wrote from the visualization query: a
first line with the triangle count, then one line per corner of x y z, the
normal (or "-") and the texture coordinate as the query gives it (or "-");
the file's texture v is the query's v halved. Prints "ok" and the counts, or
the first difference, and exits 1 on a difference.

Usage: obj_vtk_check.py FILE.obj EXPECTED.txt"""

import sys

from vtkmodules.vtkIOGeometry import vtkOBJReader


def close(a, b):
    return abs(a - b) <= 1e-5 * max(1.0, abs(a), abs(b))


def main():
    reader = vtkOBJReader()
    reader.SetFileName(sys.argv[1])
    reader.Update()
    poly = reader.GetOutput()
    with open(sys.argv[2]) as f:
        lines = f.read().split("\n")
    triangles = int(lines[0])
    corners = [line.split() for line in lines[1:] if line]
    if poly.GetNumberOfCells() != triangles or len(corners) != 3 * triangles:
        print(f"cells {poly.GetNumberOfCells()} expected {triangles} ({len(corners)} corners)")
        return 1
    normals = poly.GetPointData().GetNormals()
    tcoords = poly.GetPointData().GetTCoords()
    for c in range(triangles):
        cell = poly.GetCell(c)
        if cell.GetNumberOfPoints() != 3:
            print(f"cell {c} has {cell.GetNumberOfPoints()} points")
            return 1
        for k in range(3):
            pid = cell.GetPointId(k)
            want = corners[3 * c + k]
            got = poly.GetPoint(pid)
            if not all(close(got[i], float(want[i])) for i in range(3)):
                print(f"cell {c} corner {k}: point {got} expected {want[0:3]}")
                return 1
            if want[3] != "-":
                n = normals.GetTuple3(pid) if normals else None
                if n is None or not all(close(n[i], float(want[3 + i])) for i in range(3)):
                    print(f"cell {c} corner {k}: normal {n} expected {want[3:6]}")
                    return 1
            at = 4 if want[3] == "-" else 6
            if want[at] != "-":
                t = tcoords.GetTuple2(pid) if tcoords else None
                u, v = float(want[at]), float(want[at + 1]) / 2
                if t is None or not (close(t[0], u) and close(t[1], v)):
                    print(f"cell {c} corner {k}: texture {t} expected {(u, v)}")
                    return 1
    print(f"ok {triangles} triangles {poly.GetNumberOfPoints()} points")
    return 0


if __name__ == "__main__":
    sys.exit(main())
