#!/usr/bin/python3
"""Peer of PickHitItemsBench's BM_PickHitRays/1: vtkCellLocator's
IntersectWithLine on the benchmark's wavy surface of 708 x 708 quads split
into 1,002,528 triangles, vertex (i, j) at (0.05 i, 0.05 j, 0.3 sin(x)
cos(y)), with the benchmark's 10,000 rays (ray k from (1.5 + 32.4 h2(k),
1.5 + 32.4 h3(k), 5) along (0.4 (h5(k) - 0.5), 0.4 (h7(k) - 0.5), -1), hb
the radical inverse of k + 1 in base b), each a segment 10 directions long.
The locator is built apart; the rays are timed one pass at a time, cold
(first pass) and warm (best of 3), Python call included. Run with Debian's
python3-vtk9 in the same minute as the benchmark:
    /usr/bin/python3 QlnUnstructGrid/bench/vtk_cell_locator_hit_items.py
"""

import time

import vtk

# The same surface as the outline-edge peer's.
from vtk_feature_edges import surface

RAYS = 10000


def radical_inverse(k, base):
    f, r, i = 1.0, 0.0, k + 1
    while i > 0:
        f /= base
        r += f * (i % base)
        i //= base
    return r


def segments():
    out = []
    for k in range(RAYS):
        o = [1.5 + 32.4 * radical_inverse(k, 2), 1.5 + 32.4 * radical_inverse(k, 3), 5.0]
        d = [0.4 * (radical_inverse(k, 5) - 0.5), 0.4 * (radical_inverse(k, 7) - 0.5), -1.0]
        out.append((o, [o[c] + 10.0 * d[c] for c in range(3)]))
    return out


def run(locator, rays):
    t = vtk.reference(0.0)
    x = [0.0, 0.0, 0.0]
    pc = [0.0, 0.0, 0.0]
    sub_id = vtk.reference(0)
    cell_id = vtk.reference(0)
    hits = 0
    s = time.perf_counter()
    for p1, p2 in rays:
        hits += locator.IntersectWithLine(p1, p2, 0.0, t, x, pc, sub_id, cell_id)
    return time.perf_counter() - s, hits


def main():
    poly = surface()
    rays = segments()
    locator = vtk.vtkCellLocator()
    locator.SetDataSet(poly)
    t0 = time.perf_counter()
    locator.BuildLocator()
    build = time.perf_counter() - t0
    cold, hits = run(locator, rays)
    warm = min(run(locator, rays)[0] for _ in range(3))
    print(f"triangles {poly.GetNumberOfCells()}, rays {RAYS}, hits {hits}")
    print(f"vtkCellLocator build {build:.3f} s; IntersectWithLine per ray cold {cold / RAYS * 1e6:.1f} us, "
          f"warm {warm / RAYS * 1e6:.1f} us")


if __name__ == "__main__":
    main()
