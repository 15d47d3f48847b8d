#!/usr/bin/env bash
# Regenerates the pictures in docs/ from the real programs: runs them on a virtual display,
# drives them with keys as a user would and takes screenshots. Builds nothing: run it after
# `cmake --build --preset default` (or name another build folder as the first argument).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/packages.sh"
need_packages "${DISPLAY_PACKAGES[@]}"
source "$repo/tests/program/lib.sh" "${1:-$repo/build}"
docs="$repo/docs"
mkdir -p "$docs"
# One world for every picture, so the gallery stays the same from run to run.
export SELVANE_SEED=${SELVANE_SEED:-42}
start_display

# small PNG OUT: a copy at half size with a reduced palette, to keep docs/ light.
small() { convert "$1" -resize 300x200 -colors 128 -strip png:"$2"; }

# open_program PROGRAM: starts it in a fresh working folder and waits for its first picture.
open_program() {
    local dir
    dir=$(make_folder "$1-$RANDOM")
    start_program "$1" "$dir" "$1"
    win=$(find_window "$1")
    wait_drawn "$win" "$TMP/first.png"
    focus "$win"
}
close_program() {
    key Escape
    wait_exit "$1" 20
}
# picture KEY... -- FILE: presses the keys, lets the scene settle for a second, keeps a shot.
picture() {
    local keys=()
    while [[ $1 != -- ]]; do keys+=("$1"); shift; done
    ((${#keys[@]})) && key "${keys[@]}"
    wait_frames "$win" 25
    shot "$win" "$2"
}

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
