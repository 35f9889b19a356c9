#!/usr/bin/python3
"""Peer of StateShownBench: VTK 9.1 (Debian's python3-vtk9) reading the data the kit shows.

Usage: state_shown_peer.py N [workdir]   (N cells a side: 100 is 1M hexahedra, 200 8M, 300 27M)
Builds the grid of the shared peer script vtk_load.py with one state (float32 nodes on the unit cube,
64-bit connectivity, the node scalar s_00 = |p - c| and the node vector v_00 = p - c; the kit's file
holds the same nodes, cells and scalar, and 0.05 v_00 as its displacement) and writes it as .vtu,
appended raw binary without compression, the fastest of VTK's readers in vtk_load.py. Then, in a
fresh process, reads it back with vtkXMLUnstructuredGridReader and prints what the read holds: the
resident memory after the read over the resident memory just before it (the interpreter, VTK's
modules and the reader made), in MB and in bytes per cell. In the same process, with the grid read:
what showing it takes in VTK (vtkDataSetSurfaceFilter warped by vtkWarpVector, as vtk_picture.py
draws it: shown_s), then
vtk3DLinearGridPlaneCutter through the centre with normal (1, 2, 3) and vtkContour3DLinearGrid at
s = 0.3, both interpolating the scalar, points merged as the kit merges them; the first run and the
best of three more, in seconds. One line per figure, "name value". VTK_SMP_BACKEND_IN_USE defaults
to Sequential (one thread), as the kit's cuts run on one. Files go to workdir when given (kept) or
to a temporary folder (removed).
"""
import os
import shutil
import subprocess
import sys
import tempfile

os.environ.setdefault("VTK_SMP_BACKEND_IN_USE", "Sequential")

READ = r"""
import os, sys, time
import vtk

def resident():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return -1

def timed(make):
    f = make()
    t = time.perf_counter(); f.Update(); first = time.perf_counter() - t
    best = 1e30
    for _ in range(3):
        f = make()
        t = time.perf_counter(); f.Update(); best = min(best, time.perf_counter() - t)
    return first, best, f.GetOutput().GetNumberOfCells()

path = sys.argv[1]
r = vtk.vtkXMLUnstructuredGridReader()
r.SetFileName(path)
before = resident()
t = time.perf_counter(); r.Update(); read_s = time.perf_counter() - t
after = resident()
ug = r.GetOutput()
cells = ug.GetNumberOfCells()
print(f"cells {cells}")
print(f"read_s {read_s:.4f}")
print(f"read_MB {(after - before) / 1e6:.1f}")
print(f"read_bytes_per_cell {(after - before) / cells:.2f}")
ug.GetPointData().SetActiveScalars("s_00")

# What showing the state takes in VTK: the outer surface, warped by the
# displacement (the kit's file holds 0.05 v_00), as vtk_picture.py builds it.
t = time.perf_counter()
surface = vtk.vtkDataSetSurfaceFilter(); surface.SetInputData(ug)
warp = vtk.vtkWarpVector(); warp.SetInputConnection(surface.GetOutputPort())
warp.SetInputArrayToProcess(0, 0, 0, 0, "v_00"); warp.SetScaleFactor(0.05)
warp.Update()
print(f"shown_s {time.perf_counter() - t:.4f}")
print(f"shown_cells {warp.GetOutput().GetNumberOfCells()}")
del surface, warp

def cutter():
    f = vtk.vtk3DLinearGridPlaneCutter()
    f.SetInputData(ug)
    plane = vtk.vtkPlane(); plane.SetOrigin(0.5, 0.5, 0.5); plane.SetNormal(1, 2, 3)
    f.SetPlane(plane); f.SetMergePoints(True); f.SetInterpolateAttributes(True)
    return f

def contour():
    f = vtk.vtkContour3DLinearGrid()
    f.SetInputData(ug); f.SetValue(0, 0.3)
    f.SetInputArrayToProcess(0, 0, 0, 0, "s_00"); f.SetMergePoints(True)
    return f

for name, make in (("cut", cutter), ("iso", contour)):
    first, best, out = timed(make)
    print(f"{name}_first_s {first:.4f}")
    print(f"{name}_best_s {best:.4f}")
    print(f"{name}_cells {out}")
"""


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    keep = len(sys.argv) > 2
    work = sys.argv[2] if keep else tempfile.mkdtemp(prefix="state_shown_peer_")
    os.makedirs(work, exist_ok=True)
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
    import qln_peers  # noqa: E402
    qln_peers.add_to_path()
    try:
        path = os.path.join(work, f"state_shown_{n}.vtu")
        # The grid is made and written in a process of its own, so the reading one starts clean.
        subprocess.run([sys.executable, "-c",
                        "import sys; sys.path.insert(0, sys.argv[3]); import vtk_load; "
                        "ug, s, d = vtk_load.grid(int(sys.argv[1]), 1); vtk_load.write(ug, 'vtu-raw', sys.argv[2])",
                        str(n), path, qln_peers.peers_dir()], check=True)
        os.sync()
        out = subprocess.run([sys.executable, "-c", READ, path], capture_output=True, text=True, check=True,
                             env=dict(os.environ))
        sys.stdout.write(out.stdout)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
