# A screen wider than the renderer draws (32767 pixels; llvmpipe stops at 16384): the window is
# never larger than what is drawn, whether -geometry, F11 or a window manager's resize asks for
# more, and its right edge shows the scene.
source "$(dirname "$0")/lib.sh"
SCREEN=32767x100x24 start_display
dir=$(make_folder run)

# where WINDOW: the window's place and size on the screen, "X Y WIDTH HEIGHT".
where() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
is_at() { [[ "$(where "$1")" == "$2" ]]; }
# largest WINDOW: the largest width in the window's size hints.
largest() { xprop -id "$1" WM_NORMAL_HINTS | sed -n 's/.*program specified maximum size: \([0-9]*\) by.*/\1/p'; }
# colours_between WINDOW FROM COUNT: the number of distinct colours in COUNT columns of the
# window from column FROM (counted from the right edge when negative), read from the window's
# dump directly: the picture is wider than the image tools take.
colours_between() {
    xwd -id "$1" -silent | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
fields = struct.unpack(">25I", data[:100])
header, width, height, bytes_per_line, colours = fields[0], fields[4], fields[5], fields[12], fields[19]
start = header + colours * 12
first = int(sys.argv[1]) if int(sys.argv[1]) >= 0 else width + int(sys.argv[1])
seen = set()
for y in range(height):
    row = data[start + y * bytes_per_line:start + (y + 1) * bytes_per_line]
    seen.update(row[x * 4:x * 4 + 3] for x in range(first, first + int(sys.argv[2])))
print(len(seen))' "$2" "$3"
}
# drawn_to_the_edge WINDOW WHAT: the rightmost 200 columns show the scene, not a blank.
drawn_to_the_edge() {
    right_drawn() { (($(colours_between "$1" -200 200) > 20)); }
    wait_until 60 right_drawn "$1" || fail "$2: the right edge of the window is blank ($(colours_between "$1" -200 200) colours)"
}

note "-geometry wider than the renderer draws is cut to what it draws, and the edge is drawn"
start_program main "$dir" selvane selvane -geometry 32767x100+0+0
win=$(find_window selvane)
wait_drawn_wide() { (($(colours_between "$win" 0 200) > 20)); }
wait_until 60 wait_drawn_wide || fail "the window shows no picture"
limit=$(largest "$win")
[[ -n $limit ]] && ((limit < 32767)) || fail "the size hints give no largest size below the screen's: $(xprop -id "$win" WM_NORMAL_HINTS)"
is_at "$win" "0 0 $limit 100" || fail "-geometry 32767x100+0+0 gave $(where "$win"), not 0 0 $limit 100"
drawn_to_the_edge "$win" "-geometry 32767x100+0+0"
focus "$win"
key Escape
wait_exit main 20
check_no_crash main

note "F11 with no window manager covers the screen as far as the renderer draws, and comes back"
start_program small "$dir" selvane selvane -geometry 600x80+10+10
win=$(find_window selvane)
wait_until 60 wait_drawn_wide || fail "the window shows no picture"
focus "$win"
key F11
wait_until 20 is_at "$win" "0 0 $limit 100" || fail "F11 gave $(where "$win"), not 0 0 $limit 100"
drawn_to_the_edge "$win" "F11"
key F11
wait_until 20 is_at "$win" "10 10 600 80" || fail "the second F11 gave $(where "$win")"
kill "$(program_pid small)"
wait_exit small 10

note "-geometry from the right edge counts from the cut width"
start_program right "$dir" selvane selvane -geometry 32767x100-0+0
win=$(find_window selvane)
wait_until 20 is_at "$win" "$((32767 - limit)) 0 $limit 100" || fail "-geometry 32767x100-0+0 gave $(where "$win")"
drawn_to_the_edge "$win" "-geometry 32767x100-0+0"
kill "$(program_pid right)"
wait_exit right 10

note "a window manager's resize stops at the size hints' largest size"
start_window_manager
start_program managed "$dir" selvane selvane -geometry 600x80+10+10
win=$(find_window selvane)
activate "$win"
xdotool windowsize "$win" 32000 80
width_settled() { local w; w=$(where "$win" | cut -d' ' -f3); ((w > 600)); }
wait_until 20 width_settled || fail "the window manager did not resize the window: $(where "$win")"
read -r _ _ width _ <<<"$(where "$win")"
((width <= limit)) || fail "the window manager made the window $width wide, past the renderer's $limit"
drawn_to_the_edge "$win" "resized by the window manager"
kill "$(program_pid managed)"
wait_exit managed 10
echo "wide_screen: all checks passed"
