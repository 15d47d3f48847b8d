# The mouse as a user moves it, under a desktop's key auto-repeat and slow frames: 0 takes over
# the view without a jump, a left-drag turns it by 0.4 degrees a pixel, the wheel moves the eye
# between its two stops, 1 gives the fixed camera back as it was, a click on open water raises
# the cell under the pointer and the next tick spreads it, and a click on the sky changes
# nothing. The program's trace (SELVANE_TRACE) shows the view and the ripples after every event.
source "$(dirname "$0")/lib.sh"
start_display -ardelay 660 -arinterval 40
dir=$(make_folder run)
# One world from run to run, and the rasterizer on one thread, so frames come slowly as on a
# small machine while the pointer moves.
SELVANE_SEED=42 LP_NUM_THREADS=1 SELVANE_TRACE=1 start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/start.png"
focus "$win"

# part FIELD K: the K-th comma-separated number of the field in the last trace line.
part() { last "$1" | cut -d, -f"$2"; }
# at EVENT FIELD: the field in the last trace line of that event, as the event left the World
# (later ticks move the water on).
at() { trace | awk "$PARSE"' ev == "'"$1"'" { f = v["'"$2"'"] } END { print f }'; }
# seen EVENT N: the trace shows the event N times since line $from. (grep -c reads to the end:
# an early exit would break the pipe of a long trace.)
seen() { (($(trace | tail -n +"$((from + 1))" | grep -c " event=$1 ") >= $2)); }
# act [-N] EVENT COMMAND...: runs the command and waits until the trace shows the event (N times).
act() {
    local times=1
    [[ $1 == -* ]] && times=${1#-} && shift
    local event=$1
    shift
    from=$(trace_count)
    "$@"
    wait_until 20 seen "$event" "$times" || fail "not $times $event in the trace after: $*"
}
# near A B TOLERANCE: the numbers differ by no more than the tolerance.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; exit !(d <= t && -d <= t) }'; }
# angle_near A B: two angles in degrees agree to a hundredth, whole turns aside.
angle_near() {
    awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; while (d > 180) d -= 360; while (d < -180) d += 360
        exit !(d <= 0.01 && -d <= 0.01) }'
}
ticks_after() {
    reached() { local t; t=$(last tick); ((${t:-0} >= $1)); }
    wait_until 20 reached "$1" || fail "the program stopped ticking before tick $1"
}
ticks_after 5
point() { xdotool mousemove --window "$win" "$1" "$2"; }

note "camera 1, then 0: the free camera starts from camera 1's eye and target"
act down:49 key 1
fixed_eye=$(last eye) fixed_target=$(last target)
[[ $fixed_eye == 10.0000,-3.0000,17.0000 && $fixed_target == 0.0000,0.0000,0.0000 ]] ||
    fail "camera 1 shows eye $fixed_eye, target $fixed_target"
wait_frames "$win" 2
shot "$win" "$TMP/fixed-before.png"
wait_frames "$win" 2
shot "$win" "$TMP/fixed-before2.png"
noise=$(view_change "$TMP/fixed-before.png" "$TMP/fixed-before2.png")
act up:48 key 0
[[ $(last free) == 1 && $(last eye) == "$fixed_eye" && $(last target) == "$fixed_target" ]] ||
    fail "0 moved the view: $(trace | tail -n 1)"
yaw0=$(part orbit 1) pitch0=$(part orbit 2) distance0=$(part orbit 3)
note "orbit yaw $yaw0, pitch $pitch0, distance $distance0"

note "a left-drag of 100 pixels right and 50 down turns the view 40 degrees and raises it 20"
act mouse-up:0 xdotool mousemove --window "$win" 250 200 mousedown 1 \
    mousemove --window "$win" 300 220 mousemove --window "$win" 350 250 mouseup 1
yaw=$(part orbit 1) pitch=$(part orbit 2)
angle_near "$yaw" "$(awk -v a="$yaw0" 'BEGIN { print a - 40 }')" ||
    fail "yaw $yaw after the drag, from $yaw0"
near "$pitch" "$(awk -v a="$pitch0" 'BEGIN { print a + 20 }')" 0.01 ||
    fail "pitch $pitch after the drag, from $pitch0"
[[ $(last ripples) == 0 ]] || fail "the drag counted as a click"
wait_frames "$win" 2
shot "$win" "$TMP/turned.png"
turned=$(view_change "$TMP/fixed-before.png" "$TMP/turned.png")
note "the picture changed by $turned"
((turned >= 60)) || fail "the drag did not turn the picture (change $turned)"

note "the wheel: one step closer, then stops at 2 and at the farthest distance"
act mouse-up:3 xdotool click 4
near "$(part orbit 3)" "$(awk -v a="$distance0" 'BEGIN { print a / 1.2 }')" 0.001 ||
    fail "one step toward the screen gives distance $(part orbit 3) from $distance0"
act -20 mouse-up:3 xdotool click --repeat 20 --delay 20 4
[[ $(part orbit 3) == 2.0000 ]] || fail "the nearest stop is $(part orbit 3)"
act mouse-up:4 xdotool click 5
near "$(part orbit 3)" 2.4 0.001 || fail "one step back from the stop gives $(part orbit 3)"
act -30 mouse-up:4 xdotool click --repeat 30 --delay 20 5
farthest=$(part orbit 3)
near "$farthest" 87.84 0.01 || fail "the farthest stop is $farthest"
act mouse-up:4 xdotool click 5
[[ $(part orbit 3) == "$farthest" ]] || fail "the wheel went past the farthest stop"

note "1 gives camera 1 back exactly"
act down:49 key 1
[[ $(last free) == 0 && $(last camera) == 0 && $(last eye) == "$fixed_eye" &&
    $(last target) == "$fixed_target" ]] || fail "1 after the free camera: $(trace | tail -n 1)"
wait_frames "$win" 2
shot "$win" "$TMP/fixed-after.png"
back=$(view_change "$TMP/fixed-before.png" "$TMP/fixed-after.png")
note "camera 1 before and after differ by $back, its own frames by $noise; the drag made $turned"
((back * 4 < turned)) || fail "camera 1 came back changed (change $back against $turned)"

note "a right-drag slides the target; a click on open water raises the cell under the pointer"
# Camera 9 looks down on boat 0 on the water; the target slides off it a few cells.
act down:57 key 9
act up:48 key 0
target0=$(last target)
act mouse-up:2 xdotool mousemove --window "$win" 300 200 mousedown 3 \
    mousemove --window "$win" 340 210 mouseup 3
target=$(last target)
[[ $target != "$target0" ]] || fail "the right-drag left the target at $target0"
tx=$(part target 1) tz=$(part target 3)
want_row=$(awk -v x="$tx" 'BEGIN { print int((x + 26.25) / 0.35) }')
want_column=$(awk -v z="$tz" 'BEGIN { print int((z + 26.25) / 0.35) }')
ripples=$(last ripples)
act mouse-up:0 xdotool mousemove --window "$win" 300 200 click 1
[[ $(at mouse-up:0 ripples) == $((ripples + 1)) ]] || fail "the click on the water raised nothing"
IFS=, read -r row column height <<<"$(at mouse-up:0 ripple)"
note "target cell $want_row,$want_column; the click raised $row,$column to $height"
((row >= want_row - 1 && row <= want_row + 1 && column >= want_column - 1 &&
    column <= want_column + 1)) || fail "the ripple is at $row,$column, not under the pointer"
awk -v h="$height" 'BEGIN { exit !(h > 3) }' || fail "the cell rose only to $height"
click_tick=$(at mouse-up:0 tick)
ticks_after $((click_tick + 1))
spread=$(trace | awk "$PARSE"' ev == "tick:0" && v["tick"] == '"$((click_tick + 1))"' { print v["ripple"] }')
[[ -n $spread && ${spread##*,} != "$height" ]] || fail "the next tick left the raised cell at $height"
note "the next tick brought it to ${spread##*,}"

note "a click on the sky changes nothing"
act down:50 key 2
ripples=$(last ripples)
act mouse-up:0 xdotool mousemove --window "$win" 300 4 click 1
[[ $(last ripples) == "$ripples" && $(last free) == 0 && $(last camera) == 1 ]] ||
    fail "the click on the sky: $(trace | tail -n 1)"

note "the mouse set no key flag"
bad=$(trace | awk "$PARSE"' ev ~ /^(mouse|drag)/ && v["held"] != "-" { n++ } END { print n + 0 }')
((bad == 0)) || fail "$bad mouse events show held keys"

key Escape
wait_exit main 20
check_no_crash main
[[ $(exit_status main) == 1 ]] || fail "Esc gave status $(exit_status main)"
note "passed"
