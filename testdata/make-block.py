#!/usr/bin/env python3
"""Writes testdata/block.krf: a 20 x 10 x 4 block of hexahedra (2 x 1 x 0.4
units) with three states. Each state carries a smooth scalar ("Stress", a
wave over x and y growing with the state) and a relative displacement that
bends the block upward along x. krfpicture draws it as the demo picture.

With "history", the same block through ten states of a load history
instead (testdata/block-history.krf): the load rises to its peak at state 6
and falls back to a quarter of it, the stress and the bending follow it,
and the states are half a second apart. krfreport's demonstration reports
it: ten states fill the chart's state axis.

With --cells NXxNYxNZ, a block of that many hexahedra along x, y and z (of
the same size each, so the block grows with them): the tests write a large
one to stop a tool in the middle of its work.

    python3 testdata/make-block.py > testdata/block.krf
    python3 testdata/make-block.py history > testdata/block-history.krf
    python3 testdata/make-block.py --cells 100x50x20 > big.krf
"""
import math
import sys

USAGE = "usage: make-block.py [history] [--cells NXxNYxNZ]"
NX, NY, NZ = 20, 10, 4
SX, SY, SZ = 0.1, 0.1, 0.1
args = sys.argv[1:]
HISTORY = "history" in args
if HISTORY:
    args.remove("history")
if args[:1] == ["--cells"] and len(args) == 2:
    cells = args[1].split("x")
    if len(cells) != 3 or not all(c.isdigit() and int(c) > 0 for c in cells):
        sys.exit(USAGE)
    NX, NY, NZ = (int(c) for c in cells)
elif args:
    sys.exit(USAGE)
# The load of each state: for the three-state block the state number, for
# the history a rise to the peak and an unloading.
LOADS = [0.1, 0.3, 0.5, 0.7, 0.9, 1.0, 0.8, 0.55, 0.35, 0.25] if HISTORY else [1, 2, 3]
# The history peaks where the three-state block does in its last state.
LOAD_SCALE = 3.0 if HISTORY else 1.0
STATES = len(LOADS)


def node_id(i, j, k):
    return 1 + i + (NX + 1) * (j + (NY + 1) * k)


def fmt(v):
    return "%.6g" % v if abs(v) > 1e-12 else "0"


out = ["*KRF-1.00", "", "*NODES 1"]
nodes = []
for k in range(NZ + 1):
    for j in range(NY + 1):
        for i in range(NX + 1):
            nodes.append((i * SX, j * SY, k * SZ))
            out.append("%s %s %s" % (fmt(i * SX), fmt(j * SY), fmt(k * SZ)))

out += ["", "*ELEMENTS 2", "%NODES #1", "%WITH_ID", "%MAP_NODE_INDICES", "%PART_ID 1", "%HEXAHEDRONS"]
element = 1
for k in range(NZ):
    for j in range(NY):
        for i in range(NX):
            c = [node_id(i, j, k), node_id(i + 1, j, k), node_id(i + 1, j + 1, k), node_id(i, j + 1, k),
                 node_id(i, j, k + 1), node_id(i + 1, j, k + 1), node_id(i + 1, j + 1, k + 1),
                 node_id(i, j + 1, k + 1)]
            out.append("%d %s " % (element, " ".join(str(n) for n in c)))
            element += 1

out += ["", "*TOVREXGEOMETRY 1", "%STEP 1", "%GEOMETRY_ID 1", "%ELEMENTS", "2", "", "*TOVREXSTATEINFO 1"]
for s in range(1, STATES + 1):
    reference = "%g" % (0.5 * s) if HISTORY else "%d" % s
    out += ["%%STATE_ID %d" % s, "%%STEP %d" % s, '%%STATE_NAME "Step %d"' % s, "%%REF_VALUE %s" % reference,
            "%REF_TIME"]

length = NX * SX
width = NY * SY
for s in range(1, STATES + 1):
    load = LOAD_SCALE * LOADS[s - 1]
    out += ["", "*RESULTS %d" % (10 + s), "%NO_ID", "%DIMENSION 1", "%PER_NODE #1"]
    for (x, y, z) in nodes:
        value = load * 100.0 * (math.sin(math.pi * x / length) * math.cos(math.pi * y / width) + 0.25 * z / (NZ * SZ))
        out.append(fmt(value))
    out += ["", "*RESULTS %d" % (20 + s), "%NO_ID", "%DIMENSION 3", "%PER_NODE #1"]
    for (x, y, z) in nodes:
        lift = 0.08 * load * (x / length) ** 2
        out.append("0 0 %s" % fmt(lift))

out += ["", "*TOVREXSCALAR 5", '%NAME "Stress"']
for s in range(1, STATES + 1):
    out += ["%%STEP %d" % s, str(10 + s)]
out += ["", "*TOVREXDISPLACEMENT 7", '%NAME "Displacement"', "%RELATIVE"]
for s in range(1, STATES + 1):
    out += ["%%STEP %d" % s, str(20 + s)]
print("\n".join(out))
