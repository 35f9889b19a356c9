"""Where the peer scripts shared by the benchmarks' peers live (vtk_filters.py,
vtk_load.py, vtk_streamtracer.py): the folder QLN_PEERS_DIR names, else
shared/peers beside the checkout, found upward from this file, so that a
checkout anywhere (a clone, or a worktree beside the main one) finds them.

A peer script in <checkout>/<library>/bench puts them on its path with
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
    import qln_peers  # noqa: E402
    qln_peers.add_to_path()
"""
import os
import sys


def peers_dir():
    named = os.environ.get("QLN_PEERS_DIR")
    if named:
        return os.path.abspath(named)
    here = os.path.dirname(os.path.abspath(__file__))
    while True:
        candidate = os.path.join(here, "shared", "peers")
        if os.path.isdir(candidate):
            return candidate
        parent = os.path.dirname(here)
        if parent == here:
            sys.exit("qln_peers: no shared/peers beside the checkout; set QLN_PEERS_DIR to their folder")
        here = parent


def add_to_path():
    sys.path.insert(0, peers_dir())
