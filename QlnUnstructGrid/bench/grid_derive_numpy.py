#!/usr/bin/python3
"""Peer of GridDeriveBench: numpy.linalg.eigvalsh on 1M symmetric 3x3
tensors and numpy.linalg.norm(axis=1) on 10M vectors, built from the same
values as the benchmark (the same linear congruential sequence scaled to
[-100, 100)). Prints cold (first call) and warm (best of 3 after it) times in
milliseconds. Run with /usr/bin/python3 (Debian's python3-numpy) in the same
minute as GridDeriveBench."""

import time

import numpy as np


def peer_values(n):
    # The benchmark's sequence: state = state * a + c (mod 2^64), value from
    # the top 53 bits.
    a = np.uint64(6364136223846793005)
    c = np.uint64(1442695040888963407)
    out = np.empty(n, dtype=np.uint64)
    # Jump-ahead in blocks: powers of the map applied to a vector of states.
    block = 1 << 16
    mult = np.empty(block, dtype=np.uint64)
    add = np.empty(block, dtype=np.uint64)
    m, k = np.uint64(1), np.uint64(0)
    with np.errstate(over="ignore"):
        for i in range(block):
            m = m * a
            k = k * a + c
            mult[i] = m
            add[i] = k
        state = np.uint64(12345)
        for start in range(0, n, block):
            count = min(block, n - start)
            out[start:start + count] = mult[:count] * state + add[:count]
            state = out[start + count - 1]
    return (out >> np.uint64(11)).astype(np.float64) / 9007199254740992.0 * 200.0 - 100.0


def timed(fn, repeats=3):
    t0 = time.perf_counter()
    fn()
    cold = time.perf_counter() - t0
    warm = float("inf")
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        warm = min(warm, time.perf_counter() - t0)
    return cold * 1e3, warm * 1e3


def main():
    n_tensors = 1_000_000
    n_vectors = 10_000_000
    t = peer_values(6 * n_tensors).reshape(n_tensors, 6)
    m = np.empty((n_tensors, 3, 3))
    # Components xx, yy, zz, xy, yz, zx.
    m[:, 0, 0], m[:, 1, 1], m[:, 2, 2] = t[:, 0], t[:, 1], t[:, 2]
    m[:, 0, 1] = m[:, 1, 0] = t[:, 3]
    m[:, 1, 2] = m[:, 2, 1] = t[:, 4]
    m[:, 2, 0] = m[:, 0, 2] = t[:, 5]
    v = peer_values(3 * n_vectors).reshape(n_vectors, 3)
    cold, warm = timed(lambda: np.linalg.eigvalsh(m))
    print(f"numpy.linalg.eigvalsh 1M x 3 x 3: cold {cold:.1f} ms, warm {warm:.1f} ms")
    cold, warm = timed(lambda: np.linalg.norm(v, axis=1))
    print(f"numpy.linalg.norm(axis=1) 10M x 3: cold {cold:.1f} ms, warm {warm:.1f} ms")


if __name__ == "__main__":
    main()
