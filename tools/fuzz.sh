#!/usr/bin/env bash
# Builds the bitmap reader's fuzz target with clang and runs it for SECONDS from the seed corpus
# (the texture tool's seeds and tests/data). Exits non-zero when the fuzzer finds anything.
#   tools/fuzz.sh SECONDS [extra libFuzzer flags, e.g. -jobs=8 -workers=8]
# SELVANE_FUZZ_BUILD names the build folder (default: build-fuzz, the fuzz preset's folder);
# SELVANE_WERROR=ON makes warnings errors.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
    echo "usage: tools/fuzz.sh SECONDS [libFuzzer flags]" >&2
    exit 2
fi
seconds=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${SELVANE_FUZZ_BUILD:-$root/build-fuzz}")
source "$root/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

cd "$root"
cmake --preset fuzz -B "$build" -DSELVANE_WERROR="${SELVANE_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target fuzz_bitmap selvane-textures

seeds=$build/fuzz-seeds
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$corpus" "$artifacts"
"$build/selvane-textures" --seeds "$seeds"

# A finding from an earlier run must not be mistaken for one of this run.
find "$artifacts" -maxdepth 1 -type f -delete
log=$build/fuzz.log
rm -f "$build"/fuzz-*.log

status=0
(
    cd "$build"
    ./fuzz_bitmap -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="$root/tools/fuzz_bitmap.dict" -artifact_prefix="$artifacts/" \
        -print_final_stats=1 "$@" "$corpus" "$seeds" "$root/tests/data"
) >"$log" 2>&1 || status=$?

# With -jobs each job writes its own fuzz-N.log, which the main log repeats in part; then the
# figures come from the job logs alone.
shopt -s nullglob
logs=("$build"/fuzz-*.log)
if [[ ${#logs[@]} -eq 0 ]]; then
    logs=("$log")
fi
execs=$(grep -h '^stat::number_of_executed_units' "${logs[@]}" | awk '{s += $2} END {print s + 0}')
last=$(grep -h -E '^#[0-9]+' "${logs[@]}" | grep -E 'cov: ' | tail -n 1 || true)
echo "fuzz_bitmap: ${seconds}s, ${execs} executions; last status: ${last:-none}"
echo "corpus: $(find "$corpus" -type f | wc -l) files in $corpus; log: $log"

# The target is built so that every sanitizer report ends the run with a crash file.
findings=$(find "$artifacts" -maxdepth 1 -type f | wc -l)
if [[ $status -ne 0 || $findings -ne 0 ]]; then
    echo "fuzz_bitmap found a problem (exit $status, $findings files in $artifacts):" >&2
    grep -h -E 'ERROR|SUMMARY|deadly signal|Test unit written|runtime error' "${logs[@]}" |
        head -n 20 >&2 || true
    exit 1
fi
