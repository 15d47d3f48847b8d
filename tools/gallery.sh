#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the real programs: runs them on a virtual display,
# drives them with keys as a user would and takes screenshots, and makes the animated tour from
# frames taken at a steady rate. Builds nothing: run it after `cmake --build --preset default`
# (or name another build folder). --tour makes the tour alone, --free-camera the free camera's
# still alone.
#   tools/gallery.sh [--tour | --free-camera] [BUILD-FOLDER]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
tour_only=0
free_camera_only=0
if [[ ${1:-} == --tour ]]; then
    tour_only=1
    shift
elif [[ ${1:-} == --free-camera ]]; then
    free_camera_only=1
    shift
fi
source "$repo/tools/packages.sh"
need_packages "${DISPLAY_PACKAGES[@]}"
build=$(cd "${1:-$repo/build}" && pwd)
[[ -x $build/selvane ]] || { echo "error: no selvane in $build: build it first" >&2; exit 2; }
docs="$repo/docs"
mkdir -p "$docs"
# The tools that read the pictures in the C locale; the programs on the software renderer, so
# that the pictures depend on Mesa alone.
export LC_ALL=C LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# One world for every picture, so the gallery stays the same from run to run.
export SELVANE_SEED=${SELVANE_SEED:-42}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/selvane-gallery.XXXXXX")
XVFB_PID=""
pid=""
trap 'kill $pid $XVFB_PID 2>/dev/null || true; rm -rf "$TMP"' EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}
start_xvfb 1280x1024x24 "$TMP/xvfb.log" -ardelay 60000

# open_program PROGRAM: starts it in a fresh working folder holding the build's image files,
# waits for its first picture and gives its window (win) the focus.
open_program() {
    local dir
    dir=$(mktemp -d "$TMP/$1.XXXXXX")
    cp "$build"/*.bmp "$dir/"
    (cd "$dir" && exec -a "$1" "$build/$1") >"$dir/out" 2>"$dir/err" &
    pid=$!
    win=$(wait_for_picture "$pid" "$1" "$TMP/first.png") || fail "$1 showed no picture: $(cat "$dir/err")"
    xdotool windowfocus --sync "$win"
}
# close_program PROGRAM: Esc, then waits for the program to end.
close_program() {
    key Escape
    local _
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$pid" 2>/dev/null || fail "$1 still runs 20 s after Esc"
    wait "$pid" 2>/dev/null || true
}
# key KEY...: key presses to the focused window.
key() { xdotool key --delay 30 "$@"; }
# shot WINDOW FILE: the window's current picture as a PNG.
shot() { xwd -id "$1" -silent | convert xwd:- -alpha off png:"$2"; }
# wait_frames WINDOW N: waits until the window has shown N new pictures, so that keys sent
# before have been handled and drawn.
wait_frames() {
    local i
    shot "$1" "$TMP/frames.png"
    for ((i = 0; i < $2; i++)); do
        local tries=0
        until shot "$1" "$TMP/frames.next.png" && ! cmp -s <(convert "$TMP/frames.png" rgb:-) \
            <(convert "$TMP/frames.next.png" rgb:-); do
            ((++tries < 300)) || fail "window $1 stopped drawing"
            sleep 0.1
        done
        mv "$TMP/frames.next.png" "$TMP/frames.png"
    done
}
# sky_darks PNG: nearly black pixels in the upper part of the view, below the compass. In the
# chase view that part shows sky and the far shore, and only a shell is so dark.
sky_darks() {
    convert "$1" -crop 600x170+0+30 +repage -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk '$1 < 75 && $2 < 75 && $3 < 75 { n++ } END { print n + 0 }'
}

# small PNG OUT: a copy at half size with a reduced palette, to keep docs/ light.
small() { convert "$1" -resize 300x200 -colors 128 -strip png:"$2"; }

# picture KEY... -- FILE: presses the keys, lets the scene settle for a second, keeps a shot.
picture() {
    local keys=()
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    ((${#keys[@]})) && key "${keys[@]}"
    wait_frames "$win" 25
    shot "$win" "$2"
}

# The animated tour: boat 0 at speed under the high chase camera turns, straightens and
# fires a volley (the chase camera looks along the line of fire, so the shell's arc and splash stay in
# view), turns the other way; then the low chase camera and a shot, and the view from beside
# the boat. Frames are taken at a steady 10 a second while the program runs in real time, so the
# loop plays at the speed it ran.
tour_fps=10
tour_frames=120
# Keys by frame: what is sent just before that frame is taken.
declare -A tour_keys=([0]="keydown Left" [22]="keyup Left" [25]="key space" [28]="key space"
    [31]="key space" [46]="keydown Right" [58]="key 2" [64]="keyup Right" [66]="key space"
    [69]="key space" [88]="key 7" [90]="keydown Left" [93]="key space")
make_tour() {
    echo "The animated tour ($tour_frames frames at $tour_fps a second)"
    open_program selvane
    local frames="$TMP/tour" i next step keys
    mkdir -p "$frames"
    # The high chase camera; the gun lowered from 45 degrees to about 70, so that the shells fly
    # low and splash in view; about half the sailboat's top speed.
    key 6
    xdotool keydown x
    sleep 0.25
    xdotool keyup x keydown Up
    sleep 0.2
    xdotool keyup Up
    sleep 1
    step=$((1000000 / tour_fps))
    # Microseconds: the digits of $EPOCHREALTIME without the locale's decimal point.
    next=${EPOCHREALTIME//[!0-9]/}
    for ((i = 0; i < tour_frames; i++)); do
        if [[ -n "${tour_keys[$i]:-}" ]]; then
            read -ra keys <<<"${tour_keys[$i]}"
            xdotool "${keys[@]}"
        fi
        xwd -id "$win" -silent >"$(printf '%s/%03d.xwd' "$frames" "$i")"
        next=$((next + step))
        local now=${EPOCHREALTIME//[!0-9]/}
        ((next > now)) && sleep "$(printf '0.%06d' $((next - now)))"
    done
    local took=$(((${EPOCHREALTIME//[!0-9]/} - next) / 1000 + tour_frames * 1000 / tour_fps))
    xdotool keyup Left
    close_program selvane
    echo "$tour_frames frames taken in $((took / 1000)).$(printf '%03d' $((took % 1000))) s"
    # Two thirds of the size, a small palette per frame and no dithering keep the loop under
    # 3 MB; a busier run than usual gets fewer colours.
    local colours
    for colours in 64 48 32; do
        convert -delay $((100 / tour_fps)) "$frames"/*.xwd -alpha off -resize 400x267 \
            +dither -colors "$colours" -layers Optimize -loop 0 gif:"$TMP/tour.gif"
        (($(stat -c %s "$TMP/tour.gif") <= 3000000)) && break
    done
    (($(stat -c %s "$TMP/tour.gif") <= 3000000)) || fail "the tour is over 3 MB even with $colours colours"
    mv "$TMP/tour.gif" "$docs/tour.gif"
    echo "tour: $colours colours, $(du -h "$docs/tour.gif" | cut -f1)"
}
# The free camera: taken over from the view from above boat 0, moved away nine wheel steps
# (about 44 units) and dragged 60 pixels right and 125 up, so that it looks over the whole sea
# toward the sun from 19 degrees up.
make_free_camera_still() {
    echo "The free camera over the whole sea"
    open_program selvane
    picture 9 -- "$TMP/from-above.png"
    key 0
    xdotool mousemove --window "$win" 300 200 click --repeat 9 --delay 30 5
    xdotool mousedown 1 mousemove --window "$win" 360 75 mouseup 1
    picture -- "$TMP/free-camera.png"
    close_program selvane
    small "$TMP/free-camera.png" "$docs/free-camera.png"
}
if ((free_camera_only)); then
    make_free_camera_still
    echo "Still written to $docs/free-camera.png"
    exit 0
fi

make_tour
if ((tour_only)); then
    echo "Tour written to $docs/tour.gif"
    exit 0
fi

echo "Nine camera views of selvane (SELVANE_SEED=$SELVANE_SEED)"
open_program selvane
for k in 1 2 3 4 5 6 7 8 9; do
    picture "$k" -- "$TMP/camera-$k.png"
    small "$TMP/camera-$k.png" "$docs/camera-$k.png"
done

echo "The normals overlay"
picture 9 w -- "$TMP/normals.png"
small "$TMP/normals.png" "$docs/normals.png"
key w

echo "A shell in flight"
# The chase camera looks along the gun's line of fire; of a few shots just after the shot the
# one with the most of the shell in the sky is kept.
picture 2 -- "$TMP/chase.png"
key space
best=-1
for i in $(seq 8); do
    shot "$win" "$TMP/shell-try.png"
    n=$(sky_darks "$TMP/shell-try.png")
    if ((n > best)); then
        best=$n
        cp "$TMP/shell-try.png" "$TMP/shell.png"
    fi
done
small "$TMP/shell.png" "$docs/shell.png"

echo "Boat 0 as a sailboat and, after Q, as a motorboat"
# With the default seed boat 0 starts as a sailboat; Q switches its kind.
picture 7 -- "$TMP/sailboat.png"
picture q -- "$TMP/motorboat.png"
small "$TMP/sailboat.png" "$docs/sailboat.png"
small "$TMP/motorboat.png" "$docs/motorboat.png"
close_program selvane

make_free_camera_still

echo "The same view in the three programs"
for program in selvane selvane-overcast selvane-altsky; do
    open_program "$program"
    picture 2 -- "$TMP/$program.png"
    close_program "$program"
done
montage "$TMP/selvane.png" "$TMP/selvane-overcast.png" "$TMP/selvane-altsky.png" \
    -resize 200x133 -tile 3x1 -geometry +2+2 png:"$TMP/programs-sheet.png"
convert "$TMP/programs-sheet.png" -depth 8 +dither -colors 64 -strip png:"$docs/programs.png"

echo "The contact sheet"
montage "$TMP"/camera-{1,2,3,4,5,6,7,8,9}.png "$TMP/normals.png" "$TMP/shell.png" "$TMP/motorboat.png" \
    -resize 160x107 -tile 4x3 -geometry +2+2 png:"$TMP/contact-sheet.png"
convert "$TMP/contact-sheet.png" -depth 8 +dither -colors 64 -strip png:"$docs/contact-sheet.png"

du -ch "$docs"/*.png | tail -n 1
echo "Pictures written to $docs"
