# A real run under abuse: a seeded random stream of every key and mouse gesture for a bounded
# time (SELVANE_ABUSE_SECONDS, default 60; SELVANE_ABUSE_SEED picks the stream). The program must
# stay alive, keep drawing, keep its memory flat, and still end with status 1 on Esc.
source "$(dirname "$0")/lib.sh"
seconds=${SELVANE_ABUSE_SECONDS:-60}
stream=${SELVANE_ABUSE_SEED:-2024}
RANDOM=$stream
# A desktop's key auto-repeat, so that the held keys repeat as they do for a user.
start_display -ardelay 660 -arinterval 40
dir=$(make_folder run)
start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/first.png"
focus "$win"
pid=$(program_pid main)

TAPS=(space 0 1 2 3 4 5 6 7 8 9 w q e r F1)
HOLDS=(Left Right Up Down c s x z C S X Z)
declare -A held=()
# mouse_gesture: from a random point of the window, a left or right drag that may end outside
# it (on the screen, in root coordinates), a few wheel steps either way, or a click.
eval "$(xdotool getwindowgeometry --shell "$win")"
mouse_gesture() {
    xdotool mousemove --window "$win" $((RANDOM % 600)) $((RANDOM % 400))
    local button=$((RANDOM % 2 ? 1 : 3))
    case $((RANDOM % 3)) in
    0) xdotool mousedown $button mousemove $((X + RANDOM % 800 - 100)) \
        $((Y + RANDOM % 600 - 100)) mouseup $button ;;
    1) xdotool click --repeat $((RANDOM % 8 + 1)) --delay 10 $((4 + RANDOM % 2)) ;;
    2) xdotool click 1 ;;
    esac
}
presses=0 rebuilds=0
early="" start=$SECONDS
note "sending keys for $seconds s (stream $stream)"
while ((SECONDS - start < seconds)); do
    if ((RANDOM % 6 == 0)); then
        mouse_gesture
    elif ((RANDOM % 3 == 0)); then
        k=${HOLDS[RANDOM % ${#HOLDS[@]}]}
        if [[ -n "${held[$k]:-}" ]]; then
            xdotool keyup "$k"
            unset "held[$k]"
        else
            xdotool keydown "$k"
            held[$k]=1
        fi
    else
        k=${TAPS[RANDOM % ${#TAPS[@]}]}
        # F1 rebuilds the whole world: rarer than the rest, or the run is all rebuilds.
        if [[ $k == F1 ]] && ((RANDOM % 4)); then k=space; fi
        [[ $k == F1 ]] && rebuilds=$((rebuilds + 1))
        xdotool key "$k"
    fi
    presses=$((presses + 1))
    sleep "0.0$((RANDOM % 8))"
    has_ended main && fail "selvane ended after $presses keys: status $(exit_status main) $(head -c 2000 "$TMP/main.err")"
    # Resident memory after the first fifth, once the caches of the first rebuilds are warm.
    if [[ -z "$early" ]] && ((SECONDS - start >= seconds / 5)); then early=$(rss "$pid"); fi
done
for k in "${!held[@]}"; do xdotool keyup "$k"; done
late=$(rss "$pid")
note "$presses keys, $rebuilds rebuilds; resident memory ${early} kB early, ${late} kB late"

check_no_crash main
has_ended main && fail "selvane ended: status $(exit_status main)"
shot "$win" "$TMP/late1.png"
wait_change "$win" "$TMP/late1.png" "$TMP/late2.png" 20 || fail "selvane stopped drawing"
# Flat: a few rebuilds' worth of textures (about 5 MB each) would already exceed this. A
# sanitizer build holds freed memory back for a while (its quarantine), so there resident
# memory says nothing; its leak checker at the exit below catches what is never freed.
if ((SLOW == 1)); then
    ((late <= early + 16384 + early / 10)) || fail "resident memory grew from $early kB to $late kB"
fi

key Escape
wait_exit main 20
check_no_crash main
[[ "$(exit_status main)" == 1 ]] || fail "Esc gave status $(exit_status main)"
echo "abuse: survived $seconds s of keys and mouse gestures"
