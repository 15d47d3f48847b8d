#!/usr/bin/env bash
# Builds and runs the whole test suite: the default build and its suite, the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a 60 s fuzz run of the bitmap reader.
# The three lines of work run side by side, on two cores too: there the suites' whole-program
# tests spend much of their time waiting on the programs, and the other line's work fills it.
# CTest runs as many tests at once as there are cores.
#   --quick           the default build's suite only
#   --release-checks  what a new Debian release can change, as the fresh-machine check runs it:
#                     all three builds, warnings as errors, with the release's compilers; the
#                     unit and GL tests of both builds (the release's Mesa, under the sanitizers
#                     too); the whole-program tests of the release's X server, keyboard data,
#                     installing and packaging tools; a 10 s fuzz run
# Exits non-zero when anything fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/test.sh [--quick | --release-checks]"
mode=full
for arg in "$@"; do
    case $arg in
        --quick) mode=quick ;;
        --release-checks) mode=release ;;
        -h | --help)
            echo "$usage"
            exit 0
            ;;
        *)
            echo "error: unknown option $arg ($usage)" >&2
            exit 2
            ;;
    esac
done

source "$repo/tools/packages.sh"
source "$repo/tools/stages.sh"
# Everything is installed before the stages start, so that they never wait on each other's apt.
# The package tools let the package test build and check the Debian package.
packages=("${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}")
[[ $mode == quick ]] || packages+=("${FUZZ_PACKAGES[@]}")
need_packages "${packages[@]}"
cd "$repo"

work=$(mktemp -d "${TMPDIR:-/tmp}/selvane-test-run.XXXXXX")
XVFB_PID=""
LINES_STARTED=()
passed=0
finish() {
    local pid
    # Each line of work runs in its own process group: this stops it and all it started.
    set +m
    for pid in "${LINES_STARTED[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
    ((${#LINES_STARTED[@]} == 0)) || wait "${LINES_STARTED[@]}" 2>/dev/null || true
    [[ -z "$XVFB_PID" ]] || kill "$XVFB_PID" 2>/dev/null || true
    # The logs of a failed run stay, for the summary names them.
    if ((passed)); then rm -rf "$work"; else echo "Logs kept in $work/logs"; fi
    true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The GL tests need a display; the whole-program tests start their own.
if ! display_usable; then
    start_xvfb 1280x1024x24 "$work/xvfb.log" -ardelay 60000
    echo "Using a virtual display $DISPLAY for the GL tests"
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
cores=$(nproc)
start=$SECONDS
echo "tools/test.sh ($mode) on $cores cores, load $(load_average)"

case $mode in
    quick) stages_init "$work" "default build" "default tests" ;;
    full) stages_init "$work" "default build" "default tests" "asan build" "asan tests" \
        "fuzz bitmap reader 60 s" ;;
    release) stages_init "$work" "default build" "default tests: unit, GL, release-bound programs" \
        "asan build" "asan tests: GL, one program" "fuzz bitmap reader 10 s" ;;
esac

# Warnings are errors in the test command's builds; tools/run.sh leaves them warnings.
build() { cmake --preset "$1" -DSELVANE_WERROR=ON >/dev/null && cmake --build --preset "$1"; }
suite() { ctest --preset "$1" -j "$cores"; }
# The whole-program tests whose result a release can change: a program drawing on its X server
# and Mesa, keys through its keyboard data and xdotool, the install and the package through its
# CMake, dpkg, lintian and the metadata checkers.
release_programs='^program_(window|keys_desktop|install|package)$'
release_suite_default() {
    local status=0
    ctest --preset default -j "$cores" -L '^(unit|gl)$' || status=1
    ctest --preset default -j "$cores" -R "$release_programs" || status=1
    return $status
}
release_suite_asan() {
    local status=0
    ctest --preset asan -j "$cores" -L '^gl$' || status=1
    ctest --preset asan -j "$cores" -R '^program_window$' || status=1
    return $status
}

default_line() { run_stage --print "${STAGES[0]}" build default && run_stage --print "${STAGES[1]}" "$@"; }
asan_line() { run_stage --print "${STAGES[2]}" build asan && run_stage --print "${STAGES[3]}" "$@"; }
fuzz_line() { run_stage --print "${STAGES[4]}" env SELVANE_WERROR=ON tools/fuzz.sh "$1"; }
case $mode in
    quick) lines=("default_line suite default") ;;
    full) lines=("default_line suite default" "asan_line suite asan" "fuzz_line 60") ;;
    release) lines=("default_line release_suite_default" "asan_line release_suite_asan" "fuzz_line 10") ;;
esac

# Job control gives each line its own process group, so that a stop from outside stops it whole.
set -m
for line in "${lines[@]}"; do
    $line &
    LINES_STARTED+=($!)
done
wait "${LINES_STARTED[@]}" || true
LINES_STARTED=()
set +m

if ! stages_summary "Summary ($mode, $cores cores)"; then
    echo "TESTS FAILED after $((SECONDS - start)) s (load $(load_average))"
    exit 1
fi
passed=1
echo "ALL PASSED after $((SECONDS - start)) s (load $(load_average))"
