#!/usr/bin/env python3
"""Writes the seed corpus of the native-format parser's fuzz harness.

Small files of both encodings and byte orders that reach every path of the
scan: node, element, result and set blocks, a compressed and a stored data
section, a placeholder block, a block kind of a newer writer, an appended
file, comments and option lines. Run from anywhere; it writes next to itself
into corpus/KRFParserFuzz.
"""

import bz2
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "KRFParserFuzz")


def words(order, *values):
    out = b""
    for v in values:
        out += struct.pack(order + ("f" if isinstance(v, float) else "i"), v)
    return out


def text80(s):
    b = s.encode("ascii")[:79]
    return b + b"\0" * (80 - len(b))


def header(order, version=1, compressed=0):
    out = words(order, 231272, -160871, 251271, version)
    if version >= 2:
        out += words(order, 4, compressed)
    return out


def block(order, type_id, block_id, record, section):
    """type id, id, header record (own size and data size first), data
    section and end marker."""
    own = 8 + len(record)
    return words(order, type_id, block_id, own, len(section)) + record + section + words(order, -999)


def node_section(order, with_ids):
    out = b""
    for i in range(3):
        if with_ids:
            out += words(order, 10 + i)
        out += words(order, float(i), 0.5, -1.0)
    return out


def binary_file(order):
    nodes = block(order, 1001, 1, words(order, 1, 3), node_section(order, True))
    elements = block(order, 1007, 1,
                     words(order, 1) + text80("shell") + words(order, 0.2, 0.4, 0.6, 0, 1, 0, -1, 1),
                     words(order, 3, 1, 0, 1, 2))
    results = block(order, 1009, 2, words(order, 1, 1, 0, 0, 3), words(order, 1.5, 2.5, 3.5))
    newer = block(order, 1040, 7, b"", b"abcd")
    settings = block(order, 1018, 5, words(order, 0), b"xy")
    state_info = block(order, 1031, 1, words(order, 1),
                       words(order, 112, 0, 1, 1) + text80("state 1") + words(order, 0.0, 0, 0, -1))
    return header(order) + nodes + elements + results + newer + settings + state_info


def compressed_file():
    order = "<"
    stored = node_section(order, False)
    payload = words(order, *range(2000))
    packed = bz2.compress(payload, 9)
    nodes = block(order, 1001, 1, words(order, 0, 3), words(order, -1) + stored)
    results = block(order, 1009, 1, words(order, 1, 1, 0, 0, 2000), words(order, len(payload)) + packed)
    return header(order, 2, 1) + nodes + results


def brisk_header(order, version=1):
    out = words(order, 231272, -160871, -251271, -7897451, 8871211, 0, version)
    if version >= 2:
        out += words(order, 4, 0)
    return out


def brisk_file(order):
    """A Brisk file: its header, a node block closed by the Brisk marker, the
    three viewer-state blocks (a 948-byte Tovrex record, a scalar record, two
    cut planes, a particle trace, one part) and an appended Brisk file."""
    brisk_end = words(order, -47474747)
    nodes = block(order, 1001, 1, words(order, 0, 1), node_section(order, False)[:12])[:-4] + brisk_end
    tovrex = words(order, 948, *([1] * 236))
    scalar = words(order, 28, 0.0, 1.0, 1, -1, 0.0, 1.0)
    settings = block(order, 1018, 1, words(order, 1, 1, 0, 0), tovrex + scalar)
    plane = words(order, 44, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1, 1, 4, 4)
    trace = words(order, 44, -1, 2, 1, 3, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0)
    items = block(order, 1019, 1, words(order, 2, 0, 1, 0, 0), plane + plane + trace)
    part = words(order, 220, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, -1, *([0.5] * 13), 1, 0.5, 0.0, 0.0, 0.0) \
        + b"\0" * 80 + words(order, -1, -1, -1, -1, -1)
    parts = block(order, 1017, 0, words(order, 1), part)
    appended = brisk_header(order) + block(order, 1001, 2, words(order, 0, 0), b"")
    return brisk_header(order) + nodes + settings + items + parts + appended


def ascii_file():
    return (b"# made for the fuzz corpus\n"
            b"*KRF-1.00\n"
            b"*NODES 1\n"
            b"%WITH_ID\n"
            b"1 0.0 0.0 0.0\n"
            b"2 1.5 0 0\n"
            b"3 0 1,0 2\n"
            b"\n"
            b"*ELEMENTS 2\n"
            b"%TRIANGLES\n"
            b"1 1 2 3\n"
            b"*SET 3\n"
            b"%NAME \"left\" #1\n"
            b"1, 3-5, 9\n"
            b"10 11\n"
            b"*MYBLOCK 4\n"
            b"ignored\n"
            b"*ITEMS 1\n"
            b"item\n"
            b"*UNKNOWN 2\n"
            b"*KRF-1.00\n"
            b"! appended\n"
            b"*RESULTS 5\n"
            b"1 2 3 4 5 6 7 8 9 10 11\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {
        "binary-little.krf": binary_file("<"),
        "binary-big.krf": binary_file(">"),
        "binary-compressed.krf": compressed_file(),
        "binary-appended.krf": header("<") + block("<", 1001, 1, words("<", 0, 1), node_section("<", False))
                               + header("<") + block("<", 1001, 2, words("<", 0, 0), b""),
        "ascii.krf": ascii_file(),
        "brisk-little.krf": brisk_file("<"),
        "brisk-big.krf": brisk_file(">"),
    }
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
