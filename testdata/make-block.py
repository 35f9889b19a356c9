#!/usr/bin/env python3
"""Writes testdata/block.krf: a 20 x 10 x 4 block of hexahedra (2 x 1 x 0.4
units) with three states. Each state carries a smooth scalar ("Stress", a
wave over x and y growing with the state) and a relative displacement that
bends the block upward along x. krfpicture draws it as the demo picture.

    python3 testdata/make-block.py > testdata/block.krf
"""
import math

NX, NY, NZ = 20, 10, 4
SX, SY, SZ = 0.1, 0.1, 0.1
STATES = 3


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
    out += ["%%STATE_ID %d" % s, "%%STEP %d" % s, '%%STATE_NAME "Step %d"' % s, "%%REF_VALUE %d" % s, "%REF_TIME"]

length = NX * SX
width = NY * SY
for s in range(1, STATES + 1):
    out += ["", "*RESULTS %d" % (10 + s), "%NO_ID", "%DIMENSION 1", "%PER_NODE #1"]
    for (x, y, z) in nodes:
        value = s * 100.0 * (math.sin(math.pi * x / length) * math.cos(math.pi * y / width) + 0.25 * z / (NZ * SZ))
        out.append(fmt(value))
    out += ["", "*RESULTS %d" % (20 + s), "%NO_ID", "%DIMENSION 3", "%PER_NODE #1"]
    for (x, y, z) in nodes:
        lift = 0.08 * s * (x / length) ** 2
        out.append("0 0 %s" % fmt(lift))

out += ["", "*TOVREXSCALAR 5", '%NAME "Stress"']
for s in range(1, STATES + 1):
    out += ["%%STEP %d" % s, str(10 + s)]
out += ["", "*TOVREXDISPLACEMENT 7", '%NAME "Displacement"', "%RELATIVE"]
for s in range(1, STATES + 1):
    out += ["%%STEP %d" % s, str(20 + s)]
print("\n".join(out))
