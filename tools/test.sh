#!/usr/bin/env bash
# Builds and runs the whole test suite: the default build, then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzz run of the bitmap reader.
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
# tools/fuzz.sh sees to its own compiler.
need_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cd "$repo"

# The GL tests need a display; the whole-program tests start their own.
XVFB_PID=""
trap '[[ -n "$XVFB_PID" ]] && kill "$XVFB_PID" 2>/dev/null; true' EXIT
if ! display_usable; then
    start_xvfb 1280x1024x24 "${TMPDIR:-/tmp}/selvane-test-xvfb.log" -ardelay 60000
    echo "Using a virtual display $DISPLAY for the GL tests"
fi
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

results=()
failed=0
start=$SECONDS

# stage NAME COMMAND...: runs one stage, records how it went and how long it took.
stage() {
    local name=$1 began=$SECONDS
    shift
    echo
    echo "=== $name"
    if "$@"; then
        results+=("passed  $name ($((SECONDS - began)) s)")
    else
        results+=("FAILED  $name ($((SECONDS - began)) s)")
        failed=1
        return 1
    fi
}

suite() {
    local preset=$1
    stage "$preset build" bash -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset" &&
        stage "$preset tests" ctest --preset "$preset" || true
}

suite default
if ((!quick)); then
    suite asan
    stage "fuzz bitmap reader 60 s" tools/fuzz.sh 60 || true
fi

echo
echo "=== Summary"
printf '  %s\n' "${results[@]}"
if ((failed)); then
    echo "TESTS FAILED after $((SECONDS - start)) s"
    exit 1
fi
echo "ALL PASSED after $((SECONDS - start)) s"
