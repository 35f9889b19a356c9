# Sourced by the build scripts: a shared compiler cache that a fresh clone in
# another folder can reuse.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
jobs="$(nproc 2>/dev/null || echo 2)"
