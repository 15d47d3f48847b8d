# F11 as a user presses it, under a desktop's key auto-repeat: a held F11 puts the window in full
# screen once, the picture fills the screen, and the next press gives back the window's size and
# place; presses in quick runs toggle once each, whatever their rhythm. First with no window
# manager, then on one.
source "$(dirname "$0")/lib.sh"
start_display -ardelay 660 -arinterval 40
dir=$(make_folder run)

# where WINDOW: the window's place and size on the screen, "X Y WIDTH HEIGHT".
where() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
is_at() { [[ "$(where "$1")" == "$2" ]]; }

# fills PNG WIDTH HEIGHT: the picture has the size, and each of its quarters shows the scene (many
# colours), not the plain clear colour a viewport left at the old size leaves round it.
fills() {
    local png=$1 w=$2 h=$3 quarter
    [[ "$(identify -format '%wx%h' "$png")" == "${w}x$h" ]] ||
        fail "the picture is $(identify -format '%wx%h' "$png"), not ${w}x$h"
    for quarter in "0+0" "$((w / 2))+0" "0+$((h / 2))" "$((w / 2))+$((h / 2))"; do
        convert "$png" -crop "$((w / 2))x$((h / 2))+$quarter" +repage png:"$TMP/quarter.png"
        (($(colours "$TMP/quarter.png") > 50)) || fail "the quarter at +$quarter of the picture is blank"
    done
}

check_full_screen() {
    local mode=$1
    note "$mode: a held F11 goes full screen once, a second press comes back"
    start_program fs "$dir" selvane selvane -geometry 500x300+40+50
    local win
    win=$(find_window selvane)
    wait_drawn "$win" "$TMP/before.png"
    if [[ $mode == "no window manager" ]]; then focus "$win"; else activate "$win"; fi
    local before
    before=$(where "$win")
    # Held past the desktop's repeat delay: repeats must not toggle it back.
    xdotool keydown F11
    sleep 1.5
    xdotool keyup F11
    wait_until 10 is_at "$win" "0 0 1280 1024" || fail "$mode: after F11 the window is at $(where "$win")"
    wait_frames "$win" 10
    is_at "$win" "0 0 1280 1024" || fail "$mode: the held F11 acted again: the window is at $(where "$win")"
    shot "$win" "$TMP/full.png"
    fills "$TMP/full.png" 1280 1024
    key F11
    wait_until 10 is_at "$win" "$before" || fail "$mode: after a second F11 the window is at $(where "$win"), not $before"
    wait_frames "$win" 3
    shot "$win" "$TMP/back.png"
    fills "$TMP/back.png" 500 300
    key Escape
    wait_exit fs 10
    check_no_crash fs
    [[ "$(exit_status fs)" == 1 ]] || fail "$mode: Esc gave status $(exit_status fs)"
}

# F11 presses handled so far by the program started as main.
f11_presses() { trace | awk "$PARSE"' ev == "special-down:11" { n++ } END { print n + 0 }'; }
ticks_past() { (($(last tick) >= $1)); }

check_quick_presses() {
    local mode=$1
    note "$mode: runs of quick F11 presses toggle once per press"
    SELVANE_TRACE=1 start_program main "$dir" selvane selvane -geometry 500x300+40+50
    local win before full="0 0 1280 1024" pressed=0 count delay want
    win=$(find_window selvane)
    wait_drawn "$win" "$TMP/quick.png"
    if [[ $mode == "no window manager" ]]; then focus "$win"; else activate "$win"; fi
    before=$(where "$win")
    # Each run: the number of presses and the time between them in ms. The window ends in full
    # screen after an odd total and back at its own place after an even one.
    for run in "6 50" "1 0" "10 30" "2 0" "7 0" "50 5"; do
        read -r count delay <<<"$run"
        xdotool key --delay "$delay" $(printf 'F11 %.0s' $(seq "$count"))
        pressed=$((pressed + count))
        # Judged by progress: every press handled, then ticks on for the moves to be made.
        handled() { (($(f11_presses) >= pressed)); }
        wait_until 60 handled || fail "$mode: $(f11_presses) of $pressed F11 presses handled"
        local tick
        tick=$(last tick)
        wait_until 60 ticks_past $((tick + 5)) || fail "$mode: the ticks stopped at $(last tick)"
        want=$before
        ((pressed % 2 == 0)) || want=$full
        wait_until 10 is_at "$win" "$want" ||
            fail "$mode: after $pressed presses (the last $count ${delay} ms apart) the window is at $(where "$win"), not $want"
    done
    wait_frames "$win" 3
    shot "$win" "$TMP/quick-back.png"
    fills "$TMP/quick-back.png" 500 300
    focus_again() { if [[ $mode == "no window manager" ]]; then focus "$win"; else activate "$win"; fi; }
    focus_again
    key Escape
    wait_exit main 10
    check_no_crash main
    [[ "$(exit_status main)" == 1 ]] || fail "$mode: Esc gave status $(exit_status main)"
}

check_full_screen "no window manager"
check_quick_presses "no window manager"
start_window_manager
check_full_screen "openbox"
check_quick_presses "openbox"
echo "full_screen: all checks passed"
