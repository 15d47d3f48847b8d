#!/usr/bin/env bash
# Builds selvane and starts it in the build folder, where its image files are; arguments go to
# the program. Without a usable display it runs selvane on a virtual one until it shows its first
# picture, and saves that as a screenshot instead.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}"

cd "$repo"
cmake --preset default >/dev/null
# The three programs, their image files and what an install adds (manual page, icon, documents),
# so that the README's install line may follow; the tests and benchmarks are tools/test.sh's.
cmake --build --preset installable
cd "$repo/build"

if display_usable; then
    exec ./selvane "$@"
fi

echo "No usable display (DISPLAY='${DISPLAY:-}'): running selvane on a virtual display until its first picture."
need_packages "${DISPLAY_PACKAGES[@]}"
program=""
XVFB_PID=""
# The program first, and only once it has ended its display: it ends at its next tick, and a
# display gone before that would have it report a broken connection.
trap '{ kill $program && wait $program; } 2>/dev/null || true; kill $XVFB_PID 2>/dev/null || true' EXIT
start_xvfb 1280x1024x24 "$repo/build/xvfb.log"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
./selvane "$@" &
program=$!
picture="$repo/build/selvane-screenshot.png"
wait_for_picture "$program" ./selvane "$picture" >/dev/null || {
    status=0
    kill -0 "$program" 2>/dev/null || wait "$program" || status=$?
    ((status == 0)) || echo "error: selvane ended with status $status" >&2
    exit 1
}
echo "Screenshot of its first picture: $picture"
