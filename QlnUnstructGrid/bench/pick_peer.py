#!/usr/bin/python3
"""Peer figures for ModelPickBench's BM_ModelFirstRayPick: VTK's vtkCellPicker
with a vtkStaticCellLocator picking the N^3 hexahedral grid of the shared peer
script vtk_filters.py (the grid over the unit cube of ModelPickBench's model),
as a VTK viewer picks it: the actor draws the grid's outer surface
(vtkGeometryFilter, built outside the timing as the kit's full update builds
its drawables) and the locator is built over that surface.

Camera as ModelPickBench's view: orthographic down the z axis, 1000 x 1000
pixels over the unit square, so display (x, y) is (x / 1000, y / 1000).
  first  a new locator and picker, the locator's build and one pick at pixel
         (313, 477) (the first pick after an update); best of 3 after a warm-up
  cold   the warm-up: the first such pick in the process
  later  2,000 picks at random pixels with that locator built: seconds a pick
On VTK's sequential backend (one thread) unless VTK_SMP_BACKEND_IN_USE says
otherwise. Prints the grid, the first pick's cell and position, and the lines
    cold <first seconds> warm <later seconds a pick>
    process first <cold seconds>

Usage: pick_peer.py [N]   (N = 100: 1M hexahedra, 200: 8M). Needs Debian's
python3-vtk9 and python3-numpy; run with /usr/bin/python3. The shared peer
scripts are found as scripts/qln_peers.py says (QLN_PEERS_DIR, else
shared/peers beside the checkout).
"""
import os
import sys
import time

import numpy as np

os.environ.setdefault("VTK_SMP_BACKEND_IN_USE", "Sequential")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import qln_peers  # noqa: E402

qln_peers.add_to_path()
import vtk  # noqa: E402
from vtk_filters import grid  # noqa: E402

FIRST_PIXEL = (313, 477)
LATER_PICKS = 2000


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    ug = grid(n)
    surface = vtk.vtkGeometryFilter()
    surface.SetInputData(ug)
    surface.Update()
    faces = surface.GetOutput()

    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(1000, 1000)
    renderer = vtk.vtkRenderer()
    window.AddRenderer(renderer)
    camera = renderer.GetActiveCamera()
    camera.ParallelProjectionOn()
    camera.SetPosition(0.5, 0.5, 5.0)
    camera.SetFocalPoint(0.5, 0.5, 0.0)
    camera.SetViewUp(0.0, 1.0, 0.0)
    camera.SetParallelScale(0.5)
    camera.SetClippingRange(0.0, 10.0)
    mapper = vtk.vtkDataSetMapper()
    mapper.SetInputData(faces)
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    renderer.AddActor(actor)

    def first_pick():
        locator = vtk.vtkStaticCellLocator()
        locator.SetDataSet(faces)
        picker = vtk.vtkCellPicker()
        picker.SetTolerance(0.0)
        picker.AddLocator(locator)
        start = time.perf_counter()
        locator.BuildLocator()
        picker.Pick(FIRST_PIXEL[0], FIRST_PIXEL[1], 0, renderer)
        return time.perf_counter() - start, picker

    process_first, _ = first_pick()
    first = 1e30
    for _ in range(3):
        seconds, picker = first_pick()
        first = min(first, seconds)
    print(f"# VTK {vtk.vtkVersion.GetVTKVersion()} backend={os.environ['VTK_SMP_BACKEND_IN_USE']} "
          f"cells={ug.GetNumberOfCells()} surface cells={faces.GetNumberOfCells()}")
    print(f"first pick cell={picker.GetCellId()} position={picker.GetPickPosition()}")

    pixels = np.random.default_rng(12).integers(5, 996, size=(LATER_PICKS, 2))
    hits = 0
    start = time.perf_counter()
    for x, y in pixels:
        hits += picker.Pick(int(x), int(y), 0, renderer)
    later = (time.perf_counter() - start) / LATER_PICKS
    print(f"later picks={LATER_PICKS} hits={hits}")
    print(f"cold {first:.6f} warm {later:.9f}")
    print(f"process first {process_first:.6f}")


if __name__ == "__main__":
    main()
