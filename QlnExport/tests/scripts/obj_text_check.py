#!/usr/bin/python3
"""Checks the text rules of an OBJ file and its MTL file with the standard
library alone: the header, the groups (a group line, then usemtl, then all
v, vt and vn lines, then the faces), texture coordinates and normals either
absent or one per vertex, one corner form per group that matches them, face
numbers that stay inside the group's own vertices, texture coordinates and
normals (numbered across the groups), materials the MTL file defines once,
each name one word (OBJ readers split their lines at blanks), and square
legend PNGs beside the files, each named after its material. Prints "ok" with the group count,
or the first broken rule, and exits 1 on a broken rule.

Usage: obj_text_check.py FILE.obj"""

import os
import re
import struct
import sys

GROUP = re.compile(r'^g GeoIndex=\d+ DrawStyle=Triangles PartID=-?\d+ PartName="[^"\n]*"( CuttingPlaneIdx="\d+")?$')


def fail(text):
    print(text)
    return 1


def main():
    path = sys.argv[1]
    folder = os.path.dirname(path)
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    if "\r" in text:
        return fail("carriage return in the file")
    lines = text.split("\n")
    if not lines[0].startswith("# Wavefront OBJ exported by Quillon Studio Modules ") or lines[1] != "":
        return fail("bad header")
    if not lines[2].startswith("mtllib "):
        return fail("no mtllib line")
    mtl_name = lines[2][7:]
    if re.search(r"\s", mtl_name):
        return fail(f"a blank in the material library's name {mtl_name!r}")
    groups = []
    for line in lines[3:]:
        if line == "":
            continue
        if line.startswith("g "):
            if not GROUP.match(line):
                return fail(f"bad group line {line!r}")
            groups.append({"line": line, "kinds": "", "faces": [], "material": None})
            continue
        if not groups:
            return fail(f"line outside a group {line!r}")
        g = groups[-1]
        word = line.split(" ", 1)[0]
        kind = {"usemtl": "m", "v": "v", "vt": "t", "vn": "n", "f": "f"}.get(word)
        if kind is None:
            return fail(f"unknown line {line!r}")
        g["kinds"] += kind
        if kind == "m":
            g["material"] = line[7:]
            if re.search(r"\s", g["material"]):
                return fail(f"a blank in the material's name {line!r}")
        elif kind == "f":
            g["faces"].append(line[2:].split(" "))
        elif not line.endswith(" ") or len(line.split()) != (3 if kind == "t" else 4):
            return fail(f"bad {word} line {line!r}")
    used = set()
    offsets = {"v": 0, "t": 0, "n": 0}
    for i, g in enumerate(groups):
        m = re.fullmatch(r"m(v+)(t*)(n*)(f+)", g["kinds"])
        if not m:
            return fail(f"group {i}: lines out of order")
        nv, nt, nn = len(m.group(1)), len(m.group(2)), len(m.group(3))
        if nt not in (0, nv) or nn not in (0, nv):
            return fail(f"group {i}: {nv} vertices, {nt} texture coordinates, {nn} normals")
        if "CuttingPlaneIdx" in g["line"] and nn:
            return fail(f"group {i}: a cut surface with normals")
        form = {(0, 0): r"(\d+)", (1, 0): r"(\d+)/(\d+)", (0, 1): r"(\d+)//(\d+)", (1, 1): r"(\d+)/(\d+)/(\d+)"}[
            (nt > 0, nn > 0)]
        for face in g["faces"]:
            if len(face) != 3:
                return fail(f"group {i}: a face of {len(face)} corners")
            for corner in face:
                cm = re.fullmatch(form, corner)
                if not cm:
                    return fail(f"group {i}: corner {corner!r} not of the form {form}")
                numbers = [int(x) for x in cm.groups()]
                keys = ["v"] + (["t"] if nt else []) + (["n"] if nn else [])
                counts = {"v": nv, "t": nt, "n": nn}
                for key, number in zip(keys, numbers):
                    if not offsets[key] < number <= offsets[key] + counts[key]:
                        return fail(f"group {i}: {key} number {number} outside {offsets[key] + 1}..{offsets[key] + counts[key]}")
                if len(set(numbers[i] - offsets[k] for i, k in enumerate(keys))) != 1:
                    return fail(f"group {i}: corner {corner!r} mixes vertex indices")
        offsets["v"] += nv
        offsets["t"] += nt
        offsets["n"] += nn
        used.add(g["material"])
    with open(os.path.join(folder, mtl_name), encoding="utf-8", newline="") as f:
        mtl = f.read().split("\n")
    if not mtl[0].startswith("# Wavefront MTL exported by Quillon Studio Modules "):
        return fail("bad MTL header")
    defined = []
    k = 1
    while k < len(mtl) and mtl[k] == "":
        if k + 2 >= len(mtl):
            break
        name, body = mtl[k + 1], mtl[k + 2]
        if not name.startswith("newmtl "):
            return fail(f"MTL: {name!r} is no newmtl line")
        name = name[7:]
        if re.search(r"\s", name):
            return fail(f"MTL: a blank in the material's name {name!r}")
        defined.append(name)
        if body.startswith("Kd "):
            if not re.fullmatch(r"Kd \S+ \S+ \S+", body):
                return fail(f"MTL: bad {body!r}")
        elif body.startswith("map_Kd "):
            png = body[7:]
            if re.search(r"\s", png) or png != name + ".png":
                return fail(f"MTL: {png!r} does not belong to {name}")
            with open(os.path.join(folder, png), "rb") as p:
                head = p.read(24)
            if head[1:4] != b"PNG":
                return fail(f"{png} is no PNG")
            w, h = struct.unpack(">II", head[16:24])
            if w != h or w == 0:
                return fail(f"{png} is {w} x {h}, not square")
        else:
            return fail(f"MTL: {body!r}")
        k += 3
    if k != len(mtl) - 1 or mtl[k] != "":
        return fail("MTL: lines after the materials")
    if len(set(defined)) != len(defined):
        return fail("MTL: a material defined twice")
    if not used <= set(defined):
        return fail(f"materials used but not defined: {sorted(used - set(defined))}")
    print(f"ok {len(groups)} groups {len(defined)} materials")
    return 0


if __name__ == "__main__":
    sys.exit(main())
