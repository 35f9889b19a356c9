#!/usr/bin/python3
"""Peer of ResultsQueryBench: the own work of the min/max and ordered
queries on a 1M-value scalar, in numpy: min, max, argmin and argmax of the
values, and argpartition of the 100 largest followed by sorting those 100.
The values are the benchmark's (per-node scalar of state 1:
(7 * i) % 1000 * 0.01 for node i, as float32 widened to float64).
Prints cold (first call) and warm (best of 5) times in milliseconds. Run
with /usr/bin/python3 in the same minute as ResultsQueryBench."""

import time

import numpy as np

N = 100 ** 3
values = ((np.arange(N, dtype=np.int64) * 7) % 1000).astype(np.float32) * np.float32(0.01)
values = values.astype(np.float64)


def min_max():
    return values.min(), values.max(), values.argmin(), values.argmax()


def top100():
    part = np.argpartition(values, N - 100)[N - 100:]
    return part[np.argsort(-values[part], kind="stable")]


for name, fn in (("min/max/argmin/argmax", min_max), ("argpartition + sort 100", top100)):
    t = time.perf_counter()
    fn()
    cold = (time.perf_counter() - t) * 1000
    warm = []
    for _ in range(5):
        t = time.perf_counter()
        fn()
        warm.append((time.perf_counter() - t) * 1000)
    print(f"{name}: cold {cold:.2f} ms, warm {min(warm):.2f} ms")
