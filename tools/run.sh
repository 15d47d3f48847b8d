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
cmake --build --preset default
cd "$repo/build"

# A local display is usable when its socket exists; a remote one (ssh -X) is taken on trust.
display_usable() {
    [[ -n "${DISPLAY:-}" ]] || return 1
    if [[ $DISPLAY =~ ^(unix)?:([0-9]+) ]]; then
        [[ -S /tmp/.X11-unix/X${BASH_REMATCH[2]} ]]
    fi
}
if display_usable; then
    exec ./selvane "$@"
fi

echo "No usable display (DISPLAY='${DISPLAY:-}'): running selvane on a virtual display for a few seconds."
need_packages "${DISPLAY_PACKAGES[@]}"
work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$program" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do grep -q '^[0-9]' "$work/display" && break; sleep 0.1; done
grep -q '^[0-9]' "$work/display" || { echo "error: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")" LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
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
picture="$repo/build/selvane-screenshot.png"
xwd -id "$window" -silent | convert xwd:- -alpha off png:"$picture"
echo "Screenshot after a few seconds: $picture"
