#!/usr/bin/env bash
# Builds the default preset and runs the benchmarks: the simulation tick and the world build,
# then whole frames of the program beside the literal reference at 600x400 and 1920x1080 on a
# private virtual display (llvmpipe), and the tick and frame with the sound off and on. Prints
# tables of medians.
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
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --target bench_frame bench_sim bench_sound selvane-images >/dev/null

export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
if [[ -n "$cores" ]]; then
    [[ $cores =~ ^[1-9][0-9]*$ ]] || { echo "error: --cores wants a number" >&2; exit 2; }
    # Pins this script, so the display and the benchmarks started below share the same cores.
    taskset -cp "0-$((cores - 1))" $$ >/dev/null
    export LP_NUM_THREADS=$cores
fi

# A private display large enough for the 1920x1080 window.
XVFB_PID=""
trap 'kill $XVFB_PID 2>/dev/null; true' EXIT
start_xvfb 2048x1280x24 "$build/xvfb.log"

echo "selvane benchmarks: $(nproc --all) cores on the machine, ${cores:-all} used"
"$build/bench/bench_sim" --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true 2>/dev/null |
    LC_ALL=C awk '/_median/ { sub("_median", "", $1); printf "%-22s %10.3f %s (median)\n", $1, $2, $3 }'

cd "$build"
for size in 600x400 1920x1080; do
    ./bench/bench_frame --size "$size" --frames "$frames" --modes "$modes"
done | LC_ALL=C awk '
    /^renderer:/ { renderer = $0 }
    /^window:/ { size = $2; sub(",", "", size) }
    /^[0-9] \(/ { rows[++n] = sprintf("%-10s %-6s %12s %12s %8s", size, $1, $3, $4, $5) }
    END {
        print renderer
        printf "%-10s %-6s %12s %12s %8s\n", "window", "mode", "program ms", "literal ms", "ratio"
        for (i = 1; i <= n; ++i) print rows[i]
    }'

# The tick and the frame at 600x400 with the sound off and on, in turn, three rounds: the sound
# plays into the audio library's silent output, its mixer running as with a real device.
echo "sound (chase camera high, 600x400), load average at each run:"
for round in 1 2 3; do
    for sound in off on; do
        printf '  %s  load %s\n' "$(ALSOFT_DRIVERS=null ./bench/bench_sound "$sound" 300)" \
            "$(cut -d' ' -f1 /proc/loadavg)"
    done
done
