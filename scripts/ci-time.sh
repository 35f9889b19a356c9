#!/usr/bin/env bash
# Times the test command as a new two-core CI machine would run it: a fresh
# clone of a revision (HEAD by default) into a temporary folder, then
# `bash scripts/test.sh` (what .ci/run calls) pinned to two cores with the
# compiler cache off. Prints the minutes of each phase (set-up, each
# configure, build and test run) at the end.
#
#   bash scripts/ci-time.sh [revision] [cores]      e.g. ci-time.sh main 0,1
#
# Each cmake/ctest call of the test command (and its compile check) is timed
# through small wrappers put first on PATH, so the script times older
# revisions as they are.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
rev="${1:-HEAD}"
cores="${2:-0,1}"

work="$(mktemp -d "${TMPDIR:-/tmp}/qln-ci-time.XXXXXX")"
trap 'rm -rf "$work"' EXIT
git clone --quiet --no-hardlinks "$top" "$work/src"
git -C "$work/src" checkout --quiet --detach "$(git -C "$top" rev-parse "$rev")"

# Wrappers that log each call's start, end and arguments.
log="$work/phases.log"
mkdir -p "$work/bin"
for tool in cmake ctest python3; do
  real="$(command -v "$tool")"
  cat >"$work/bin/$tool" <<EOF
#!/usr/bin/env bash
start=\$(date +%s.%N)
status=0
"$real" "\$@" || status=\$?
echo "\$start \$(date +%s.%N) $tool \$*" >>"$log"
exit \$status
EOF
  chmod +x "$work/bin/$tool"
done

echo "ci-time: $(git -C "$work/src" log -1 --format='%h %s'), cores $cores, CCACHE_DISABLE=1"
echo "ci-time: load before: $(uptime)"
start=$(date +%s.%N)
status=0
(cd "$work/src" && PATH="$work/bin:$PATH" CCACHE_DISABLE=1 CI=true \
   taskset -c "$cores" bash scripts/test.sh) || status=$?
end=$(date +%s.%N)
echo "ci-time: load after: $(uptime)"

echo
echo "phase                                      minutes"
prev=$start
while read -r s e tool args; do
  name="$tool $args"
  case "$tool $args" in
    "cmake --preset "*) name="configure ${args#--preset }" ;;
    "cmake --build --preset "*) name="build $(echo "${args#--build --preset }" | cut -d' ' -f1)" ;;
    "ctest --preset "*" -N"*) name="list tests (ctest ${args#--preset })" ;;
    "ctest --preset clang"*|"ctest --preset "*"-L fuzz"*) name="fuzzers (ctest ${args#--preset })" ;;
    "python3 scripts/compile-check.py"*) name="g++ check (${args#scripts/})" ;;
    "python3 "*) continue ;;
    "ctest --preset "*) name="tests (ctest ${args#--preset })" ;;
  esac
  # Time between two calls (dependency set-up, the script's own steps).
  gap=$(echo "$s - $prev" | bc)
  if [ "$(echo "$gap > 1" | bc)" = 1 ]; then
    printf "%-42s %6.2f\n" "other (set-up)" "$(echo "$gap / 60" | bc -l)"
  fi
  printf "%-42s %6.2f\n" "$name" "$(echo "($e - $s) / 60" | bc -l)"
  prev=$e
done <"$log"
printf "%-42s %6.2f\n" "total" "$(echo "($end - $start) / 60" | bc -l)"
[ "$status" = 0 ] || echo "ci-time: the test command failed (status $status)"
exit "$status"
