#!/usr/bin/env bash
# Builds and runs the whole test suite: the default build and its suite, the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and a 60 s fuzz run of the bitmap reader.
# The three run side by side; CTest runs as many tests at once as there are cores.
# --quick runs the default build's suite only. Exits non-zero when anything fails.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
quick=0
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        -h | --help)
            echo "usage: tools/test.sh [--quick]"
            exit 0
            ;;
        *)
            echo "error: unknown option $arg (usage: tools/test.sh [--quick])" >&2
            exit 2
            ;;
    esac
done

source "$repo/tools/packages.sh"
# Everything is installed before the stages start, so that they never wait on each other's apt.
# The package tools let the package test build and check the Debian package.
if ((quick)); then
    need_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
        "${PACKAGE_PACKAGES[@]}"
else
    need_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
        "${PACKAGE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
fi
cd "$repo"

work=$(mktemp -d "${TMPDIR:-/tmp}/selvane-test-run.XXXXXX")
XVFB_PID=""
LINES_STARTED=()
finish() {
    local pid
    # Each line of work runs in its own process group: this stops it and all it started.
    set +m
    for pid in "${LINES_STARTED[@]}"; do kill -- -"$pid" 2>/dev/null || true; done
    ((${#LINES_STARTED[@]} == 0)) || wait "${LINES_STARTED[@]}" 2>/dev/null || true
    [[ -z "$XVFB_PID" ]] || kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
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
ctest_jobs=$(nproc)
start=$SECONDS

# The stages in the order of the summary.
names=("default build" "default tests")
((quick)) || names+=("asan build" "asan tests" "fuzz bitmap reader 60 s")

# stage INDEX COMMAND...: runs stage INDEX of names with its output in its own log. When it ends,
# its log is printed whole (one stage at a time, so stages running side by side never mix their
# lines) and its result is kept for the summary.
stage() {
    local index=$1 began=$SECONDS status=0
    shift
    local name=${names[index]} log=$work/stage-$index.log
    flock "$work/print.lock" echo "--- $name: started"
    "$@" >"$log" 2>&1 </dev/null || status=$?
    local took=$((SECONDS - began)) verdict=passed
    ((status == 0)) || verdict=FAILED
    {
        flock 9
        printf '\n=== %s: %s in %s s\n' "$name" "$verdict" "$took"
        cat "$log"
    } 9>>"$work/print.lock"
    echo "$verdict  $name ($took s)" >"$work/result-$index"
    return "$status"
}

# Warnings are errors in the test command's builds; tools/run.sh leaves them warnings.
build() { cmake --preset "$1" -DSELVANE_WERROR=ON >/dev/null && cmake --build --preset "$1"; }

# Three lines of work side by side; within a line the tests wait for their build. Job control
# gives each line its own process group.
set -m
line() {
    "$@" &
    LINES_STARTED+=($!)
}
default_line() { stage 0 build default && stage 1 ctest --preset default -j "$ctest_jobs"; }
asan_line() { stage 2 build asan && stage 3 ctest --preset asan -j "$ctest_jobs"; }
line default_line
if ((!quick)); then
    line asan_line
    line stage 4 env SELVANE_WERROR=ON tools/fuzz.sh 60
fi
wait "${LINES_STARTED[@]}" || true
LINES_STARTED=()

echo
echo "=== Summary"
failed=0
for index in "${!names[@]}"; do
    if [[ -f "$work/result-$index" ]]; then
        echo "  $(cat "$work/result-$index")"
        grep -q '^passed' "$work/result-$index" || failed=1
    else
        echo "  not run  ${names[index]}"
        failed=1
    fi
done
if ((failed)); then
    echo "TESTS FAILED after $((SECONDS - start)) s"
    exit 1
fi
echo "ALL PASSED after $((SECONDS - start)) s"
