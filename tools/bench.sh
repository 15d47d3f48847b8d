#!/usr/bin/env bash
# Builds the default preset and runs the benchmarks: the simulation tick and the world build,
# then whole frames of the program beside the literal reference at 600x400 and 1920x1080 on a
# private virtual display (llvmpipe). Prints one table of medians.
# --cores N pins everything, the X server too, to the first N cores with N rasteriser threads.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/bench.sh [--cores N] [--frames N] [--modes 0,1,4,8] [--build-dir DIR]"
cores=""
build="$repo/build"
frames=60
modes="0,1,4,8"
while (($#)); do
    case $1 in
        --cores) cores=${2:?$usage}; shift 2 ;;
        --frames) frames=${2:?$usage}; shift 2 ;;
        --modes) modes=${2:?$usage}; shift 2 ;;
        --build-dir) build=$(realpath -m "${2:?$usage}"); shift 2 ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) echo "error: unknown option $1 ($usage)" >&2; exit 2 ;;
    esac
done

source "$repo/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
cd "$repo"
# The default preset's settings, in its own folder unless another is named.
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_frame bench_sim selvane-images >/dev/null

pin=()
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
if [[ -n "$cores" ]]; then
    [[ $cores =~ ^[1-9][0-9]*$ ]] || { echo "error: --cores wants a number" >&2; exit 2; }
    pin=(taskset -c "0-$((cores - 1))")
    export LP_NUM_THREADS=$cores
fi

# A private display large enough for the 1920x1080 window, pinned like the benchmarks.
display_file=$(mktemp)
"${pin[@]}" Xvfb -displayfd 3 -noreset -screen 0 2048x1280x24 -nolisten tcp 3>"$display_file" \
    >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_file"; true' EXIT
for _ in $(seq 100); do grep -q '^[0-9]' "$display_file" && break; sleep 0.1; done
grep -q '^[0-9]' "$display_file" || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")"

echo "selvane benchmarks: $(nproc --all) cores on the machine, ${cores:-all} used"
"${pin[@]}" "$build/bench/bench_sim" --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ { sub("_median", "", $1); printf "%-22s %10.3f %s (median)\n", $1, $2, $3 }'

cd "$build"
for size in 600x400 1920x1080; do
    "${pin[@]}" ./bench/bench_frame --size "$size" --frames "$frames" --modes "$modes"
done | awk '
    /^renderer:/ { renderer = $0 }
    /^window:/ { size = $2; sub(",", "", size) }
    /^[0-9] \(/ { rows[++n] = sprintf("%-10s %-6s %12s %12s %8s", size, $1, $3, $4, $5) }
    END {
        print renderer
        printf "%-10s %-6s %12s %12s %8s\n", "window", "mode", "program ms", "literal ms", "ratio"
        for (i = 1; i <= n; ++i) print rows[i]
    }'
