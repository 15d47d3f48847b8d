#!/usr/bin/env bash
# Builds selvane and starts it in the build folder, where its image files are; arguments go to
# the program. Without a usable display it runs selvane on a virtual one for a few seconds and
# saves a screenshot instead.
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

echo "No usable display (DISPLAY='${DISPLAY:-}'): running selvane on a virtual display for a few seconds."
need_packages "${DISPLAY_PACKAGES[@]}"
program=""
XVFB_PID=""
trap 'kill $program $XVFB_PID 2>/dev/null || true' EXIT
start_xvfb 1280x1024x24 "$repo/build/xvfb.log"
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
./selvane "$@" &
program=$!
window=""
for _ in $(seq 300); do
    window=$(xdotool search --name '^\./selvane$' 2>/dev/null | head -n 1) && [[ -n "$window" ]] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
[[ -n "$window" ]] && sleep 4
if ! kill -0 "$program" 2>/dev/null; then
    status=0
    wait "$program" || status=$?
    echo "error: selvane ended early with status $status" >&2
    exit 1
fi
if [[ -z "$window" ]]; then
    echo "error: selvane runs but no window of its appeared within 30 s" >&2
    exit 1
fi
picture="$repo/build/selvane-screenshot.png"
xwd -id "$window" -silent | convert xwd:- -alpha off png:"$picture"
echo "Screenshot after a few seconds: $picture"
