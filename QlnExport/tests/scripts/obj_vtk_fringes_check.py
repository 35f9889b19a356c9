#!/usr/bin/python3
"""Imports an OBJ file with its MTL file and textures through VTK's
vtkOBJImporter, as a VTK-based viewer shows it, and holds the texture colour
at every vertex of every textured actor against the fringe colour the test
wrote for the vertex's value: one line per vertex of x y z r g b. A vertex
samples the texel its coordinate falls in (column floor(u W), row floor(v H)
counted from the picture's bottom row, as OpenGL samples without
filtering). Prints "ok" and the counts, or the first difference, and exits
1 on a difference.

Usage: obj_vtk_fringes_check.py FILE.obj FILE.mtl EXPECTED.txt"""

import os
import sys

from vtkmodules.vtkIOImport import vtkOBJImporter
from vtkmodules.vtkRenderingCore import vtkRenderWindow, vtkRenderer
import vtkmodules.vtkRenderingOpenGL2  # noqa: F401 (the importer's textures)


def key(point):
    return tuple(round(c, 4) for c in point)


def texel(image, u, v):
    width, height, _ = image.GetDimensions()
    i = min(max(int(u * width), 0), width - 1)
    j = min(max(int(v * height), 0), height - 1)
    return tuple(int(image.GetScalarComponentAsDouble(i, j, 0, c)) for c in range(3))


def main():
    expected = {}
    with open(sys.argv[3]) as f:
        for line in f:
            w = line.split()
            if w:
                expected[key(float(c) for c in w[0:3])] = tuple(int(c) for c in w[3:6])
    importer = vtkOBJImporter()
    importer.SetFileName(sys.argv[1])
    importer.SetFileNameMTL(sys.argv[2])
    importer.SetTexturePath(os.path.dirname(os.path.abspath(sys.argv[1])) + "/")
    renderer = vtkRenderer()
    window = vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.AddRenderer(renderer)
    importer.SetRenderWindow(window)
    importer.Update()
    actors = renderer.GetActors()
    textured = 0
    sampled = 0
    seen = set()
    for a in range(actors.GetNumberOfItems()):
        actor = actors.GetItemAsObject(a)
        texture = actor.GetTexture()
        poly = actor.GetMapper().GetInput()
        # The importer also makes an actor of the statements before the first
        # group, which draws nothing.
        if texture is None or poly.GetNumberOfCells() == 0:
            continue
        textured += 1
        if texture.GetInputAlgorithm():
            texture.GetInputAlgorithm().Update()
        image = texture.GetInput()
        tcoords = poly.GetPointData().GetTCoords()
        if image is None or tcoords is None:
            print(f"actor {a}: texture image {image is not None}, coordinates {tcoords is not None}")
            return 1
        for p in range(poly.GetNumberOfPoints()):
            point = key(poly.GetPoint(p))
            if point not in expected:
                print(f"actor {a} point {point}: no expected colour")
                return 1
            u, v = tcoords.GetTuple2(p)
            got = texel(image, u, v)
            if got != expected[point]:
                print(f"actor {a} point {point} at ({u}, {v}): texture colour {got} expected {expected[point]}")
                return 1
            sampled += 1
            seen.add(point)
    if textured == 0 or len(seen) != len(expected):
        print(f"{textured} textured actors, {len(seen)} of {len(expected)} vertices seen")
        return 1
    print(f"ok {textured} textured actors {sampled} vertices")
    return 0


if __name__ == "__main__":
    sys.exit(main())
