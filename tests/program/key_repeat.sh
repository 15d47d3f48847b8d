# Keys held and tapped as on a desktop, with the display's key auto-repeat on (its delay and
# interval in ms follow the build folder): a command key acts once per press however long it
# is held, a held key's flag stays set from its press to its release and no longer, and quick
# taps all count even when frames are slow. The program's trace (SELVANE_TRACE) shows the World
# after every key event and every tick.
source "$(dirname "$0")/lib.sh"
(($# == 3)) || {
    echo "usage: $0 BUILD-FOLDER REPEAT-DELAY-MS REPEAT-INTERVAL-MS" >&2
    exit 2
}
# Room for the slow window at the end.
SCREEN=3200x2200x24 start_display -ardelay "$2" -arinterval "$3"
note "auto-repeat after $2 ms, every $3 ms"
dir=$(make_folder run)
# The rasterizer on one thread, as on a small machine: the big window's frames then take about
# 200 ms whatever else the machine is doing.
LP_NUM_THREADS=1 SELVANE_TRACE=1 start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/start.png"
focus "$win"

# ticks_after N: waits until the trace has reached tick N.
ticks_after() {
    reached() {
        local tick
        tick=$(last tick)
        ((${tick:-0} >= $1))
    }
    wait_until 20 reached "$1" || fail "the program stopped ticking before tick $1"
}
ticks_after 5

# hold KEYSYM SECONDS UP-EVENT [SETTLE]: the key down, a sleep of the hold time, the key up;
# then the program must have handled the release and ticked on (SETTLE ticks, default 5). The
# trace from the last line before the press on goes to $TMP/hold.txt.
# released EVENT: the trace shows the event since the press. (grep -c reads to the end: an
# early exit would break the pipe of a long trace.)
released() { trace | tail -n +"$from" | grep -c " event=$1 " >/dev/null; }
hold() {
    local keysym=$1 seconds=$2 up=$3 settle=${4:-5}
    from=$(trace_count)
    xdotool keydown "$keysym"
    sleep "$seconds"
    xdotool keyup "$keysym"
    wait_until 10 released "$up" ||
        fail "$keysym held $seconds s: no release in the trace; its last line: $(trace | tail -n 1)"
    local release_tick
    release_tick=$(trace | tail -n +"$from" | grep " event=$up " | tail -n 1 | awk "$PARSE"' { print v["tick"] }')
    ticks_after $((release_tick + settle))
    trace | tail -n +"$from" >"$TMP/hold.txt"
}

# acts FIELD: how many key events in the hold changed the field (for shells: added a shell).
acts() {
    awk -v f="$1" "$PARSE"'
        NR > 1 && ev !~ /^tick:/ && (f == "shells" ? v[f] > previous : v[f] != previous) { n++ }
        { previous = v[f] }
        END { print n + 0 }' "$TMP/hold.txt"
}

note "each command key acts once per hold, however long"
# Boat 0's size away from its limits, so that a second act would show: 0.5 and then 0.7.
xdotool key --delay 40 $(printf 'r %.0s' $(seq 22)) e e e e
ticks_after $(($(last tick) + 5))
[[ "$(last scale)" == 0.70 ]] || fail "the taps of R and E gave a scale of $(last scale), not 0.70"
# keysym, trace event of its release, the field it changes.
commands=(
    "space up:32 shells"
    "e up:101 scale"
    "r up:114 scale"
    "w up:119 normals"
    "q up:113 kind"
)
for command in "${commands[@]}"; do
    read -r keysym up field <<<"$command"
    for seconds in 0.1 1.5 3; do
        hold "$keysym" "$seconds" "$up"
        n=$(acts "$field")
        note "$keysym held $seconds s: $n acts on $field, now $(last "$field")"
        ((n == 1)) || fail "$keysym held $seconds s acted $n times"
    done
done

# flag_check ENTRY DOWN UP: the entry is clear before the press, set on every line from the
# press until the release, clear from the release on; prints what is wrong.
flag_check() {
    awk -v entry="$1" -v down="$2" -v up="$3" "$PARSE"'
        { held = index("," v["held"] ",", "," entry ",") > 0 }
        phase == 0 && ev == down { phase = 1; if (!held) { print "the press set no flag"; exit } }
        phase == 1 && ev == up { phase = 2; if (held) print "the release left the flag set"; next }
        phase == 1 && !held { print "the flag dropped at tick " v["tick"] " (" ev ")"; exit }
        phase == 2 && held { print "the flag came back at tick " v["tick"] " (" ev ")"; exit }
        END { if (phase != 2) print "no press and release in the trace" }' "$TMP/hold.txt"
}
# gun_check DOWN UP STEP: while the key is held the gun yaw moves by STEP every tick (modulo
# 360) and it stands still after the release; prints what is wrong.
gun_check() {
    awk -v down="$1" -v up="$2" -v step="$3" "$PARSE"'
        phase == 0 && ev == down { phase = 1; tick = v["tick"]; yaw = v["gunYaw"]; next }
        phase > 0 {
            expected = phase == 1 ? ((yaw + step * (v["tick"] - tick)) % 360 + 360) % 360 : yaw
            if (v["gunYaw"] != expected) {
                print "gun yaw " v["gunYaw"] " at tick " v["tick"] ", not " expected; exit
            }
            tick = v["tick"]; yaw = v["gunYaw"]
            if (ev == up) phase = 2
        }' "$TMP/hold.txt"
}
# turn_check DOWN UP SIGN: every tick while the arrow is held adds the kind's turn step to the
# turn rate in the direction SIGN, up to the kind's limit; every tick after the release takes it
# 0.2 nearer to 0. A bounce off the border of the sea reverses the rate after the step (a boat
# against the border may bounce every tick, its rate swinging about 0). Prints what is wrong.
turn_check() {
    awk -v down="$1" -v up="$2" -v sign="$3" "$PARSE"'
        function clamp(t, limit) { return t > limit ? limit : t < -limit ? -limit : t }
        function near(a, b) { return a - b < 0.011 && b - a < 0.011 }
        phase == 0 && ev == down { phase = 1; rate = v["turn"]; next }
        phase > 0 && ev ~ /^tick:/ {
            step = v["kind"] == 1 ? 0.8 : 0.4
            limit = v["kind"] == 1 ? 4 : 3
            if (phase == 1) expected = clamp(rate + sign * step, limit)
            else expected = rate > 0.2 ? rate - 0.2 : rate < -0.2 ? rate + 0.2 : 0
            if (!near(v["turn"], expected) && !near(v["turn"], -expected)) {
                print "turn rate " v["turn"] " at tick " v["tick"] ", not " expected; exit
            }
            rate = v["turn"]
        }
        phase == 1 && ev == up { phase = 2 }
        END { if (!near(rate, 0)) print "still turning at " rate " after the release" }' "$TMP/hold.txt"
}

note "each held key's flag is set from its press to its release"
# keysym, trace events of its press and release, keyState entry, effect check and its argument.
held_keys=(
    "Left special-down:100 special-up:100 100 turn 1"
    "Right special-down:102 special-up:102 102 turn -1"
    "c down:99 up:99 323 gun -5"
    "z down:122 up:122 346 gun 5"
)
for held in "${held_keys[@]}"; do
    read -r keysym down up entry effect argument <<<"$held"
    for seconds in 0.1 1.5 3; do
        # The turn rate takes up to 20 ticks to return to 0.
        settle=5
        [[ $effect == turn ]] && settle=21
        hold "$keysym" "$seconds" "$up" "$settle"
        wrong=$(flag_check "$entry" "$down" "$up")
        [[ -z "$wrong" ]] || fail "$keysym held $seconds s: $wrong"
        if [[ $effect == turn ]]; then
            wrong=$(turn_check "$down" "$up" "$argument")
        else
            wrong=$(gun_check "$down" "$up" "$argument")
        fi
        [[ -z "$wrong" ]] || fail "$keysym held $seconds s: $wrong"
        note "$keysym held $seconds s: flag $entry set from press to release, $effect as held"
    done
done

note "F1 builds one new world per hold, and C held across it goes on turning the gun"
for seconds in 0.1 1.5 3; do
    xdotool keydown c
    sleep 0.2
    hold F1 "$seconds" special-up:1
    xdotool keyup c
    wrong=$(gun_check special-down:1 never -5)
    [[ -z "$wrong" ]] || fail "F1 held $seconds s with C: $wrong"
    built=$(awk "$PARSE"' ev == "special-down:1" && v["gunYaw"] == 180 && v["held"] == "323" { n++ } END { print n + 0 }' "$TMP/hold.txt")
    ((built >= 1)) || fail "F1 held $seconds s: no new world with C still held"
    wrong=$(flag_check 323 special-down:1 never | grep -v 'no press and release' || true)
    [[ -z "$wrong" ]] || fail "F1 held $seconds s: C's $wrong"
    note "F1 held $seconds s with C: one new world, the gun turning 5 a tick throughout"
done
ticks_after $(($(last tick) + 5))

note "a release that comes as another character still ends the press"
# Shift pressed during the hold: '2' goes down and '@' comes up, 'c' down and 'C' up.
xdotool keydown 2 keydown shift keyup 2 keyup shift
xdotool key 3
xdotool key 2
ticks_after $(($(last tick) + 5))
(($(last camera) == 1)) || fail "2 after a release as '@' gave camera $(last camera), not 1"
xdotool keydown c keydown shift keyup c keyup shift
ticks_after $(($(last tick) + 5))
[[ "$(last held)" == - ]] || fail "c released as 'C' left held keys $(last held)"

note "a key let go after the focus moved to another window stops acting"
# Its release goes to the window that has the focus then; the program sees the focus leave.
start_program other "$dir" selvane other -geometry 120x80+700+0
other_win=$(find_window other)
focus "$win"
xdotool keydown Left
holding() { [[ ",$(last held)," == *,100,* ]]; }
wait_until 10 holding || fail "Left held gives no flag: $(trace | tail -n 1)"
focus "$other_win"
xdotool keyup Left
let_go() { [[ "$(last held)" == - ]]; }
wait_until 10 let_go || fail "Left let go in another window stays held: $(trace | tail -n 1)"
focus "$win"
from=$(trace_count)
xdotool key space
ticks_after $(($(last tick) + 5))
trace | tail -n +"$from" >"$TMP/hold.txt"
(($(acts shells) == 1)) || fail "space after the focus came back fired $(acts shells) shells"
kill "$(program_pid other)"
wait_exit other 10

note "taps in slow frames all count"
xdotool windowsize "$win" 3000 2000
big() { [[ "$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')" == 3000x2000 ]]; }
wait_until 10 big || fail "the window did not grow to 3000 x 2000"
start_tick=$(last tick)
ticks_after $((start_tick + 10))
from=$(trace_count)
started=$(now_us)
ticks_from=$(last tick)
xdotool key --delay 150 space space space space space space space space
ticks_after $(($(last tick) + 10))
elapsed_us=$(($(now_us) - started))
trace | tail -n +"$from" >"$TMP/hold.txt"
n=$(acts shells)
per_tick=$((elapsed_us / 1000 / ($(last tick) - ticks_from)))
note "8 taps of space 150 ms apart in a 3000 x 2000 window (about $per_tick ms a tick): $n shots"
((n == 8)) || fail "8 taps of space gave $n shots"

key Escape
wait_exit main 10
check_no_crash main
[[ "$(exit_status main)" == 1 ]] || fail "Esc gave status $(exit_status main)"
echo "key repeat: all checks passed"
