#!/usr/bin/env bash
# Ticks a second behind a slow display link: the program reaches a private virtual display
# through a proxy on 127.0.0.1 that delays every chunk by DELAY ms each way (a round trip of
# twice that), with no key held and with the left arrow held. Prints the median of several
# measurements of each and the load average beside them.
# Usage: bench/slow_link.sh [BUILD-FOLDER] [DELAY-MS] [SECONDS] [ROUNDS]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
delay=${2:-10}
seconds=${3:-8}
rounds=${4:-3}
[[ -x "$build/selvane" ]] || { echo "error: no selvane in $build" >&2; exit 2; }
source "$repo/tools/packages.sh"
need_packages "${DISPLAY_PACKAGES[@]}" python3
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

tmp=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# The display listens on its local socket only; the proxy is the one way in over TCP, and only
# from this machine.
start_xvfb 1280x1024x24 "$tmp/xvfb.log" -ardelay 660 -arinterval 40
pids+=("$XVFB_PID")
number=${DISPLAY#:}
# A display number whose TCP port is free, for the proxy.
link=$((number + 100))
while python3 -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1', 6000 + $link)) != 0)"; do
    link=$((link + 1))
done
python3 "$repo/tools/display_link.py" --each-way --port $((6000 + link)) "/tmp/.X11-unix/X$number" "$delay" >/dev/null &
pids+=($!)
for _ in $(seq 50); do
    python3 -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1', 6000 + $link)))" && break
    sleep 0.1
done

mkdir -p "$tmp/run"
cp "$build"/*.bmp "$tmp/run/"
(cd "$tmp/run" && DISPLAY=127.0.0.1:$link SELVANE_TRACE=1 exec -a selvane "$build/selvane") 2>"$tmp/trace" &
pids+=($!)
for _ in $(seq 300); do
    win=$(xdotool search --name '^selvane$' 2>/dev/null | head -n 1) && [[ -n "$win" ]] && break
    sleep 0.1
done
[[ -n "${win:-}" ]] || { echo "error: no window behind the link: $(tail -n 5 "$tmp/trace")" >&2; exit 1; }
# The window is mapped a little after it is found; it takes the focus once it is.
for _ in $(seq 100); do
    xdotool windowfocus --sync "$win" 2>/dev/null && break
    sleep 0.2
done

last_tick() { grep '^selvane: trace ' "$tmp/trace" | tail -n 1 | sed 's/.* tick=\([0-9]*\).*/\1/'; }
# rate: ticks a second over the measuring time.
rate() {
    local t0 k0 t1 k1
    t0=$EPOCHREALTIME k0=$(last_tick)
    sleep "$seconds"
    t1=$EPOCHREALTIME k1=$(last_tick)
    LC_ALL=C awk -v a="${t0/,/.}" -v b="${t1/,/.}" -v n=$((k1 - k0)) 'BEGIN { printf "%.1f\n", n / (b - a) }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

sleep 3
free=()
held=()
for ((r = 0; r < rounds; r++)); do
    free+=("$(rate)")
    xdotool keydown Left
    sleep 1
    held+=("$(rate)")
    xdotool keyup Left
    sleep 1
done
echo "link: ${delay} ms each way; build: $build"
echo "ticks a second, no key held:   median $(printf '%s\n' "${free[@]}" | median) (${free[*]}), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "ticks a second, Left held:     median $(printf '%s\n' "${held[@]}" | median) (${held[*]}), load $(cut -d' ' -f1-3 /proc/loadavg)"
