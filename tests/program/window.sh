# The window as a user meets it: title and size, a living first picture, Esc, and closing
# the window.
source "$(dirname "$0")/lib.sh"
start_display
dir=$(make_folder run)

note "the title is the name the program was invoked by, the window 600 x 400"
for name in selvane "$BUILD/selvane" ./sea; do
    start_program title "$dir" selvane "$name"
    win=$(find_window "$name")
    [[ "$(xdotool getwindowname "$win")" == "$name" ]] || fail "title '$(xdotool getwindowname "$win")', not '$name'"
    geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
    [[ "$geometry" == "600x400" ]] || fail "window is $geometry, not 600x400"
    kill "$(program_pid title)"
    wait_exit title 10
done

note "-geometry sets the window's size and position; without it 600 x 400 at (100, 100)"
for geometry in "|600x400|100,100" "-geometry 900x500+10+10|900x500|10,10" "-geometry +50+60|600x400|50,60"; do
    IFS='|' read -r options size position <<<"$geometry"
    start_program geometry "$dir" selvane selvane $options
    win=$(find_window selvane)
    shown=$(xdotool getwindowgeometry "$win" | tr -s "\n " " ")
    [[ "$shown" == *"Position: $position "* && "$shown" == *"Geometry: $size"* ]] ||
        fail "with '$options' the window is: $shown; not $size at $position"
    kill "$(program_pid geometry)"
    wait_exit geometry 10
done

note "the first pictures are not blank and the sea moves"
start_program main "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/first.png"
wait_change "$win" "$TMP/first.png" "$TMP/second.png" 20 || fail "the picture does not move"
wait_change "$win" "$TMP/second.png" "$TMP/third.png" 20 || fail "the picture stops moving"

note "Esc ends with status 1 and nothing printed"
focus "$win"
key Escape
wait_exit main 10
check_no_crash main
[[ "$(exit_status main)" == 1 ]] || fail "Esc gave status $(exit_status main)"
[[ -z "$(program_out main)" && -z "$(program_err main)" ]] ||
    fail "output after Esc: '$(program_out main)' '$(program_err main)'"

note "closing the window ends the program"
start_program closed "$dir" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/closed.png"
"$BUILD/tests/selvane-close-window" "$win" || fail "could not ask the window to close"
wait_exit closed 10
check_no_crash closed
[[ "$(exit_status closed)" == 0 ]] || fail "closing the window gave status $(exit_status closed)"
[[ -z "$(program_out closed)" ]] || fail "output on close: '$(program_out closed)'"
echo "window: all checks passed"
