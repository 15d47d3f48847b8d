# The command keys as a user presses them: every camera key changes the view, W shows and
# hides the normals overlay, F1 builds a new world, space fires.
source "$(dirname "$0")/lib.sh"
# Each F1 must build a different world, so the seed comes from the clock whatever the caller set.
unset SELVANE_SEED
# The display's key auto-repeat: delay and interval in ms after the build folder, a desktop's
# 660 and 40 by default.
start_display -ardelay "${2:-660}" -arinterval "${3:-40}"
note "auto-repeat after ${2:-660} ms, every ${3:-40} ms"
dir=$(make_folder run)
start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/start.png"
focus "$win"

# view_after KEY FILE [FILE2]: presses the key and keeps the next pictures it draws.
view_after() {
    key "$1"
    wait_frames "$win" 2
    shot "$win" "$2"
    if (($# > 2)); then
        wait_frames "$win" 1
        shot "$win" "$3"
    fi
}

note "each camera key changes the view"
# Camera 1 stands still under water: a deep blue fog over the seabed, unlike the other views
# with its pale sky or its seabed seen from above, and its frames barely change. Each key is
# measured against it, so a key that changes nothing stands out against the ripples and the
# boats' motion. Key 5's circling eye dips under the water for part of each round and then sees
# much what camera 1 sees, so a key that shows too little change from camera 1 is measured again
# from camera 9, which looks down from above the water. Key 1 itself is measured from camera 9
# and then camera 2. On a busy machine frames come far apart and a reference's own frames can
# differ much, so the pair is measured up to three times. A key that changes nothing fails
# every time.
for k in 1 2 3 4 5 6 7 8 9; do
    references=(1 9)
    ((k == 1)) && references=(9 2)
    changed=no
    for attempt in 1 2 3; do
        for reference in "${references[@]}"; do
            view_after "$reference" "$TMP/before1.png" "$TMP/before2.png"
            view_after "$k" "$TMP/view$k.png"
            noise=$(view_change "$TMP/before1.png" "$TMP/before2.png")
            change=$(view_change "$TMP/before2.png" "$TMP/view$k.png")
            note "key $k: change $change from camera $reference, against $noise between its frames"
            if ((change >= 60 && change * 2 > noise * 3)); then
                changed=yes
                break 2
            fi
        done
    done
    [[ $changed == yes ]] || fail "key $k does not change the view"
done

note "W shows the normals overlay and W again hides it"
# Camera 1, under water, shows no green land: the last camera of the loop (9, from above) may,
# depending on the world the clock seeds.
key 1
wait_frames "$win" 2
shot "$win" "$TMP/plain.png"
view_after w "$TMP/normals.png"
view_after w "$TMP/hidden.png"
plain=$(greens "$TMP/plain.png") shown=$(greens "$TMP/normals.png") hidden=$(greens "$TMP/hidden.png")
note "green pixels: $plain before, $shown with the overlay, $hidden after"
((shown > 2000 && shown > 5 * plain && shown > 5 * hidden)) || fail "W does not toggle the overlay"

note "F1 builds a new world"
# Camera 1 is fixed under water, the seabed's dunes fill the lower third of its view. They
# sway, so each side is the average of several frames. The world build seeds from the clock in
# seconds, so each F1 waits for the next second after the last build. Some pairs of worlds
# happen to look alike there, so F1 is tried on up to three new worlds; without a rebuild none
# of them shows a change above the ripples.
# average_bed NAME: the seabed in the average of the next four frames.
average_bed() {
    local i
    for i in 1 2 3 4; do
        wait_frames "$win" 1
        shot "$win" "$TMP/$1-$i.png"
    done
    convert "$TMP/$1"-{1,2,3,4}.png -average -crop 600x130+0+270 +repage "$TMP/$1.png"
}
built=$(date -r "$TMP/main.pid" +%s)
# rebuild: F1 in a later second than the last build.
rebuild() {
    wait_until 5 test "$(date +%s)" -gt "$built"
    built=$(date +%s)
    key F1
}

# F1 also turns the overlay off.
key 1 w
wait_frames "$win" 2
shot "$win" "$TMP/overlay.png"
rebuild
wait_frames "$win" 2
shot "$win" "$TMP/rebuilt.png"
shown=$(greens "$TMP/overlay.png") left=$(greens "$TMP/rebuilt.png")
note "F1: green overlay pixels $shown before, $left after"
((shown > 2000 && left * 5 < shown)) || fail "F1 does not turn the overlay off"

new_seabed=no
for try in 1 2 3; do
    average_bed old1
    average_bed old2
    rebuild
    average_bed new
    noise=$(view_change "$TMP/old1.png" "$TMP/old2.png" 60x13)
    change=$(view_change "$TMP/old2.png" "$TMP/new.png" 60x13)
    note "F1 ($try): seabed change $change against $noise between the old world's averages"
    if ((change > 2 * noise + 20)); then
        new_seabed=yes
        break
    fi
done
[[ $new_seabed == yes ]] || fail "F1 does not give a new seabed (last: $change, noise $noise)"

note "space fires: a dark shell rises into the sky of the chase view"
# The chase camera looks along the gun's line of fire, which starts 45 degrees up, so a shell
# crosses the sky above the boat.
view_after 2 "$TMP/chase.png"
before=0
for i in 1 2 3 4; do
    wait_frames "$win" 1
    shot "$win" "$TMP/unfired.png"
    n=$(sky_darks "$TMP/unfired.png")
    ((n > before)) && before=$n
done
# A shell crosses the view in well under a second; the picture is watched until it shows, for
# up to four shots (a sanitizer build draws more slowly).
after=0
for shot_number in 1 2 3 4; do
    key space
    deadline=$((SECONDS + 2 * SLOW))
    while ((SECONDS < deadline && after < before + 6)); do
        shot "$win" "$TMP/fired.png"
        n=$(sky_darks "$TMP/fired.png")
        ((n > after)) && after=$n
    done
    ((after >= before + 6)) && break
done
note "space: dark sky pixels $before before the shot, $after while it flies (shot $shot_number)"
((after >= before + 6)) || fail "space shows no shell in flight ($before before, $after after)"

note "space fires: many shots in a row and the program keeps drawing"
for i in $(seq 25); do key space; done
wait_frames "$win" 5
check_no_crash main
has_ended main && fail "selvane ended while firing"

key Escape
wait_exit main 10
check_no_crash main
[[ "$(exit_status main)" == 1 ]] || fail "Esc gave status $(exit_status main)"
echo "keys: all checks passed"
