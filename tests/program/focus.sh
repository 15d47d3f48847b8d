# Held keys while the focus moves, on a desktop: a window manager, the desktop's key
# auto-repeat, slow frames. Random sequences (seeded; the seed is printed, SELVANE_FOCUS_SEED
# repeats one) of key presses and releases, the focus given to a second window and back
# (directly, through the window manager, by Alt+Tab), fast and slow. A key acts from a press in
# the window until its release or until the focus leaves; a key pressed elsewhere does not act
# until it is pressed again in the window; every tap of W in the window toggles the overlay once.
source "$(dirname "$0")/lib.sh"
SCREEN=3200x2200x24 start_display -ardelay 660 -arinterval 40
start_window_manager
seed=${SELVANE_FOCUS_SEED:-$(((RANDOM << 15) | RANDOM))}
note "seed $seed (SELVANE_FOCUS_SEED=$seed repeats this run)"
RANDOM=$seed
steps=${SELVANE_FOCUS_STEPS:-200}

dir=$(make_folder run)
# The rasterizer on one thread in a big window: frames of about 200 ms.
LP_NUM_THREADS=1 SELVANE_TRACE=1 start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/start.png"
xlogo -geometry 150x150+3000+1900 >"$TMP/xlogo.log" 2>&1 &
remember $!
other=$(find_window xlogo)
xdotool windowsize --sync "$win" 2800 1900 || fail "cannot resize the window"

# The number of times the overlay was switched, over the whole trace.
toggles() { trace | awk "$PARSE"' NR > 1 && v["normals"] != was { n++ } { was = v["normals"] } END { print n + 0 }'; }

# The held keys, their keyState entries, and what the test knows of each: down on the keyboard,
# and whether it acts (pressed in the window, the focus not gone since).
keys=(Left Right c z)
entries=(100 102 323 346)
down=(0 0 0 0)
acting=(0 0 0 0)
taps=0
here=0 # 1 while the window has the focus

focused_window() { xdotool getwindowfocus 2>/dev/null; }
# moved WINDOW: waits until the display has given the window the focus.
moved() { [[ "$(focused_window)" == "$1" ]]; }
# The focus is now on this window (1) or the other (0).
now_here() {
    if ((here == 1 && $1 == 0)); then
        acting=(0 0 0 0)
    fi
    here=$1
}
# expected: the held entries as the trace lists them (in increasing order, "-" for none).
expected() {
    local list="" i
    for i in 0 1 2 3; do
        ((acting[i])) && list+=${list:+,}${entries[i]}
    done
    echo "${list:--}"
}
matches() { [[ "$(last held)" == "$(expected)" && "$(toggles)" == "$taps" ]]; }
# checkpoint STEP: the program shows what the steps so far must give.
checkpoint() {
    wait_until 20 matches ||
        fail "after step $1 (seed $seed): held $(last held), not $(expected); overlay switched $(toggles) times for $taps taps; $(trace | tail -n 1)"
}

xdotool windowfocus --sync "$win" || fail "cannot focus the window"
wait_until 10 moved "$win" || fail "the window did not get the focus"
now_here 1
checkpoint 0

pause() {
    # Mostly fast (no pause), sometimes within a frame, sometimes past the repeat delay.
    case $((RANDOM % 6)) in
    0 | 1 | 2) ;;
    3) sleep 0.0$((RANDOM % 9 + 1)) ;;
    4) sleep 0.$((RANDOM % 4 + 1)) ;;
    5) sleep 0.$((RANDOM % 4 + 6)) ;;
    esac
}

for ((step = 1; step <= steps; step++)); do
    i=$((RANDOM % 4))
    case $((RANDOM % 10)) in
    0 | 1 | 2)
        # A held key goes down or comes up, wherever the focus is.
        if ((down[i])); then
            xdotool keyup "${keys[i]}"
            down[i]=0
            acting[i]=0
        else
            xdotool keydown "${keys[i]}"
            down[i]=1
            acting[i]=$here
        fi
        ;;
    3)
        # A tap of W.
        xdotool key w
        ((here)) && taps=$((taps + 1))
        ;;
    4 | 5)
        # The focus given directly to the other window or back, in the same stream as the keys
        # that follow.
        if ((here)); then
            xdotool windowfocus "$other"
            now_here 0
        else
            xdotool windowfocus "$win"
            now_here 1
        fi
        ;;
    6)
        # Away, a key let go there, back, all at once.
        if ((here)) && ((down[i])); then
            xdotool windowfocus "$other" keyup "${keys[i]}" windowfocus "$win"
            down[i]=0
            acting=(0 0 0 0)
        fi
        ;;
    7)
        # Through the window manager, as a click on a window asks for it.
        if ((here)); then target=$other; else target=$win; fi
        xdotool windowactivate "$target" 2>/dev/null
        wait_until 10 moved "$target" || fail "step $step: the window manager gave no focus to $target"
        now_here $([[ $target == "$win" ]] && echo 1 || echo 0)
        ;;
    8)
        # Alt+Tab: the window manager grabs the keyboard and moves the focus to the other window.
        from=$(focused_window)
        # The window manager is first told where the focus is (it was moved behind its back).
        timeout $((10 * SLOW)) xdotool windowactivate --sync "$from" 2>/dev/null ||
            fail "step $step: the window manager did not activate $from"
        xdotool keydown alt key Tab
        sleep 0.1
        xdotool keyup alt
        changed() { [[ "$(focused_window)" != "$from" ]]; }
        wait_until 10 changed || fail "step $step: Alt+Tab did not move the focus"
        now_here $([[ "$(focused_window)" == "$win" ]] && echo 1 || echo 0)
        ;;
    9)
        pause
        pause
        ;;
    esac
    pause
    ((step % 25 == 0)) && checkpoint "$step"
done
checkpoint "$steps"
note "$steps steps: held keys $(last held), $taps taps of W each acted once"

# Everything let go and the focus back: nothing is held.
for i in 0 1 2 3; do
    ((down[i])) && xdotool keyup "${keys[i]}"
    down[i]=0
    acting[i]=0
done
xdotool windowfocus --sync "$win"
wait_until 10 moved "$win" || fail "the window did not get the focus back"
now_here 1
checkpoint end

# held_elsewhere KEYSYM ENTRY: the key pressed in the other window and held on into this one,
# past the display's repeat delay, then let go; prints the held entries the trace showed
# meanwhile when the key's own entry was among them.
held_elsewhere() {
    local from
    xdotool windowfocus --sync "$other" keydown "$1"
    from=$(trace | wc -l)
    xdotool windowfocus --sync "$win"
    # Repeats come from 660 ms on, 25 a second.
    sleep 1.5
    xdotool keyup "$1"
    sleep 0.3
    trace | tail -n +"$from" | awk "$PARSE"' v["held"] != "-" { print v["held"] }' | sort -u |
        { grep -E "(^|,)$2(,|\$)" || true; } | paste -sd' ' -
}
# pressed_here KEYSYM ENTRY: a press in the window sets the entry, its release clears it.
holds() { [[ ",$(last held)," == *,$1,* ]]; }
none_held() { [[ "$(last held)" == - ]]; }
pressed_here() {
    xdotool keydown "$1"
    wait_until 10 holds "$2" || fail "$1 pressed in the window sets no $2: $(trace | tail -n 1)"
    xdotool keyup "$1"
    wait_until 10 none_held || fail "$1 let go leaves $(last held) held"
}
note "a key held in from another window does not act, in the layout the program started with and after a change"
for layout in us de; do
    setxkbmap -layout "$layout" || fail "setxkbmap -layout $layout failed"
    # In the German layout z and y swap places: z is on another key than before.
    for keysym in z:346 Left:100; do
        shown=$(held_elsewhere "${keysym%:*}" "${keysym#*:}")
        keysym=${keysym%:*}
        [[ -z "$shown" ]] || fail "$keysym held in from the other window ($layout layout) acted: held $shown"
    done
    pressed_here z 346
    note "$layout layout: z and Left held in from elsewhere do nothing; z pressed here acts"
done
xdotool key Escape
wait_exit main 10
check_no_crash main
[[ "$(exit_status main)" == 1 ]] || fail "Esc gave status $(exit_status main)"
echo "focus: all checks passed"
