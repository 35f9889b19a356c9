#!/usr/bin/python3
"""Peer of PictureBench: VTK 9.1 (Debian's python3-vtk9) drawing the picture krfpicture draws.

Usage: xvfb-run -a /usr/bin/python3 vtk_picture.py [N] [workdir]   (N defaults to 100: 1M hexahedra)
Builds an N x N x N hexahedral unstructured grid on [0,1]^3 (float32 nodes, 64-bit connectivity) with
10 result states, each a float32 node scalar s_k and a float32 node 3-vector v_k (the displacement),
and writes it once as .vtu (appended raw binary, no compression), the fastest of VTK's readers in
vtk_load.py. Then draws the last state as krfpicture draws state 10 of PictureBench's file: read the
file with only s_09 and v_09 enabled, outer surface (vtkDataSetSurfaceFilter), warp by v_09
(vtkWarpVector, factor 1), colour by s_09 through a 24-colour lookup table over its range, a scalar bar,
camera fitted to the model (ResetCamera), render 800 x 600 offscreen, read back and write a PNG.
Prints per phase (load, surface and warp, render and read back, PNG) and the total: "cold", the
first picture in a fresh process (best of 3 processes), and "warm", the best of 3 more pictures in
one process after a first. VTK's windows need an X server: run under xvfb-run (Mesa's llvmpipe
renders there, as it does for krfpicture's headless context). VTK_SMP_BACKEND_IN_USE defaults to
Sequential (one thread). Files go to workdir when given (kept) or to a temporary folder (removed).
"""
import os, shutil, subprocess, sys, tempfile, time
os.environ.setdefault("VTK_SMP_BACKEND_IN_USE", "Sequential")
import numpy as np
import vtk
from vtk.util import numpy_support as ns

STATES = 10


def write_model(n, path):
    m = n + 1
    xs = np.linspace(0.0, 1.0, m, dtype=np.float32)
    z, y, x = np.meshgrid(xs, xs, xs, indexing="ij")
    pts = np.column_stack([x.ravel(), y.ravel(), z.ravel()])
    i, j, k = np.meshgrid(np.arange(n), np.arange(n), np.arange(n), indexing="ij")
    base = (i * m * m + j * m + k).ravel()
    o = [0, 1, m + 1, m, m * m, m * m + 1, m * m + m + 1, m * m + m]
    conn = np.column_stack([base + d for d in o]).astype(np.int64)
    ug = vtk.vtkUnstructuredGrid()
    vp = vtk.vtkPoints(); vp.SetData(ns.numpy_to_vtk(pts, deep=1)); ug.SetPoints(vp)
    cells = vtk.vtkCellArray()
    offsets = np.arange(0, 8 * (n ** 3) + 1, 8, dtype=np.int64)
    cells.SetData(ns.numpy_to_vtkIdTypeArray(offsets, deep=1), ns.numpy_to_vtkIdTypeArray(conn.ravel(), deep=1))
    ug.SetCells(vtk.VTK_HEXAHEDRON, cells)
    d = pts - np.float32(0.5)
    s = np.linalg.norm(d, axis=1).astype(np.float32)
    pd = ug.GetPointData()
    for st in range(STATES):
        f = np.float32(1 + st / 10)
        a = ns.numpy_to_vtk(s * f, deep=1); a.SetName(f"s_{st:02d}"); pd.AddArray(a)
        b = ns.numpy_to_vtk(d * np.float32(0.05) * f, deep=1); b.SetName(f"v_{st:02d}"); pd.AddArray(b)
    w = vtk.vtkXMLUnstructuredGridWriter()
    w.SetDataModeToAppended(); w.EncodeAppendedDataOff(); w.SetCompressorTypeToNone()
    w.SetInputData(ug); w.SetFileName(path)
    if not w.Write():
        raise RuntimeError(f"writing {path} failed")


def picture(path, png):
    """One picture of the last state; the seconds of each phase."""
    last = STATES - 1
    times = {}
    t = time.perf_counter()
    reader = vtk.vtkXMLUnstructuredGridReader()
    reader.SetFileName(path)
    reader.UpdateInformation()
    arrays = reader.GetPointDataArraySelection()
    arrays.DisableAllArrays()
    arrays.EnableArray(f"s_{last:02d}")
    arrays.EnableArray(f"v_{last:02d}")
    reader.Update()
    times["load"] = time.perf_counter() - t

    t = time.perf_counter()
    surface = vtk.vtkDataSetSurfaceFilter()
    surface.SetInputConnection(reader.GetOutputPort())
    warp = vtk.vtkWarpVector()
    warp.SetInputConnection(surface.GetOutputPort())
    warp.SetInputArrayToProcess(0, 0, 0, vtk.vtkDataObject.FIELD_ASSOCIATION_POINTS, f"v_{last:02d}")
    warp.SetScaleFactor(1.0)
    warp.Update()
    times["surface+warp"] = time.perf_counter() - t

    t = time.perf_counter()
    values = reader.GetOutput().GetPointData().GetArray(f"s_{last:02d}")
    table = vtk.vtkLookupTable()
    table.SetNumberOfTableValues(24)
    table.SetHueRange(0.667, 0.0)
    table.SetRange(values.GetRange())
    table.Build()
    mapper = vtk.vtkPolyDataMapper()
    mapper.SetInputConnection(warp.GetOutputPort())
    mapper.SetScalarModeToUsePointFieldData()
    mapper.SelectColorArray(f"s_{last:02d}")
    mapper.SetLookupTable(table)
    mapper.SetScalarRange(values.GetRange())
    mapper.InterpolateScalarsBeforeMappingOn()
    actor = vtk.vtkActor()
    actor.SetMapper(mapper)
    bar = vtk.vtkScalarBarActor()
    bar.SetLookupTable(table)
    bar.SetTitle("s")
    renderer = vtk.vtkRenderer()
    renderer.AddActor(actor)
    renderer.AddActor2D(bar)
    renderer.SetBackground(0.12, 0.14, 0.2)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.AddRenderer(renderer)
    window.SetSize(800, 600)
    renderer.GetActiveCamera().SetPosition(0.45, -0.8, 0.55)
    renderer.ResetCamera()
    window.Render()
    grab = vtk.vtkWindowToImageFilter()
    grab.SetInput(window)
    grab.Update()
    times["render+read"] = time.perf_counter() - t

    t = time.perf_counter()
    writer = vtk.vtkPNGWriter()
    writer.SetFileName(png)
    writer.SetInputConnection(grab.GetOutputPort())
    writer.Write()
    times["png"] = time.perf_counter() - t
    window.Finalize()
    times["total"] = sum(times.values())
    return times


def show(label, times):
    print(f"{label:6s} " + "  ".join(f"{k} {v:7.3f} s" for k, v in times.items()))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--one":
        show("cold", picture(sys.argv[2], sys.argv[3]))
        return
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    keep = len(sys.argv) > 2
    work = sys.argv[2] if keep else tempfile.mkdtemp(prefix="vtk_picture_")
    os.makedirs(work, exist_ok=True)
    try:
        path = os.path.join(work, f"hex{n}_{STATES}st.vtu")
        png = os.path.join(work, "vtk-picture.png")
        write_model(n, path)
        os.sync()
        print(f"# VTK {vtk.vtkVersion.GetVTKVersion()} backend={os.environ['VTK_SMP_BACKEND_IN_USE']} N={n}"
              f" cells={n ** 3}, file {os.path.getsize(path) / 1e6:.1f} MB in the page cache")
        colds = []
        for _ in range(3):
            out = subprocess.run([sys.executable, __file__, "--one", path, png], capture_output=True, text=True,
                                 check=True, env=dict(os.environ))
            colds.append(out.stdout.strip().splitlines()[-1])
        print(min(colds, key=lambda line: float(line.split("total")[1].split()[0])))
        picture(path, png)
        warm = min((picture(path, png) for _ in range(3)), key=lambda times: times["total"])
        show("warm", warm)
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
