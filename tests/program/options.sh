# The command line and the display as a user meets them: refused options, --help and --version
# whose output is lost, the messages when there is no display or it cannot be used (no screen of
# that number, an X authority file that is not one), escaped and cut values, and -geometry given
# twice, with leading zeros or counted from the far edges, on a window manager.
source "$(dirname "$0")/lib.sh"
start_display
start_window_manager
dir=$(make_folder run)

# run_quick TAG ARGUMENT...: runs selvane in the folder, its output in $TMP/TAG.{out,err}, its
# status in $TMP/TAG.rc; a program that makes no progress is stopped (status 124).
run_quick() {
    local tag=$1 status=0
    shift
    (cd "$dir" && run_limited "$BUILD/selvane" "$@" >"$TMP/$tag.out" 2>"$TMP/$tag.err" </dev/null) ||
        status=$?
    echo "$status" >"$TMP/$tag.rc"
}
failures=()
# expect_one_line TAG STATUS TEXT ARGUMENTS-SHOWN: the run ended with the status and one line on
# standard error holding the text, nothing on standard output.
expect_one_line() {
    local tag=$1 status=$2 text=$3 shown=$4
    check_no_crash "$tag"
    [[ "$(exit_status "$tag")" == "$status" ]] ||
        failures+=("$shown: status $(exit_status "$tag"), not $status: $(tail -c 2000 "$TMP/$tag.err")")
    [[ "$(wc -l <"$TMP/$tag.err")" == 1 ]] && grep -qF -- "$text" "$TMP/$tag.err" ||
        failures+=("$shown: standard error is not one line with '$text': $(head -c 300 "$TMP/$tag.err")")
    [[ ! -s "$TMP/$tag.out" ]] || failures+=("$shown: standard output: $(head -c 300 "$TMP/$tag.out")")
}

note "anything but the toolkit's options is refused, naming it, before a window opens"
# Each case: the arguments (separated by |) and what the line must say. Without DISPLAY, a
# program that went on past its command line would say there is no display instead.
while IFS='>' read -r arguments said; do
    IFS='|' read -r -a args <<<"$arguments"
    (unset DISPLAY && run_quick refused "${args[@]}")
    expect_one_line refused 2 "$said" "selvane $arguments"
    grep -qF -- 'see "selvane --help"' "$TMP/refused.err" ||
        failures+=("selvane $arguments: no pointer to --help: $(head -c 300 "$TMP/refused.err")")
done <<'EOF'
--bogus>unknown option "--bogus"
-x>unknown option "-x"
foo>unexpected argument "foo"
--geometry|800x600>unknown option "--geometry" (did you mean "-geometry"?)
-geometry|800x600|--seed=42>unknown option "--seed=42"
--|-iconic>unexpected argument "-iconic"
-geometry>option "-geometry" needs a value
-geometry|0x400>the width must be 1 to 32767
-geometry|40000x300>the width must be 1 to 32767
-geometry|big>bad -geometry "big"
-direct|-indirect>"-direct" and "-indirect" cannot both be given
EOF
# A huge argument is echoed only as far as a line holds.
long=$(printf 'a%.0s' $(seq 100000))
for args in "--$long" "$long" "-geometry|1x1$long" "-display|$long"; do
    IFS='|' read -r -a split <<<"$args"
    status=2
    [[ ${split[0]} == -display ]] && status=1
    (unset DISPLAY && run_quick refused "${split[@]}")
    expect_one_line refused $status "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\"" "selvane ${args:0:20}... (100,000 bytes)"
    (($(wc -c <"$TMP/refused.err") < 200)) ||
        failures+=("selvane ${args:0:20}... (100,000 bytes): a line of $(wc -c <"$TMP/refused.err") bytes")
done
# One on a live display too: no window appears under the name it was invoked by.
start_program live "$dir" selvane selvane-refused --bogus
wait_exit live 10
expect_one_line live 2 'unknown option "--bogus"' "selvane --bogus (with a display)"
[[ -z "$(xdotool search --name '^selvane-refused$' 2>/dev/null)" ]] || failures+=("--bogus opened a window")
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "--help, -h and --version: short lines, the licence, and a failure when the text is lost"
for option in --help -h --version; do
    run_quick info "$option"
    [[ "$(exit_status info)" == 0 && ! -s "$TMP/info.err" ]] ||
        failures+=("$option: status $(exit_status info): $(head -c 300 "$TMP/info.err")")
    long=$(awk 'length($0) >= 80' "$TMP/info.out")
    [[ -z "$long" ]] || failures+=("$option prints lines of 80 columns or more: $long")
    for lost in '>/dev/full' '>&-'; do
        status=0
        (cd "$dir" && eval "\"$BUILD/selvane\" $option 2>\"$TMP/lost.err\" $lost") || status=$?
        [[ $status != 0 ]] && grep -q '^selvane: cannot write to standard output' "$TMP/lost.err" ||
            failures+=("$option $lost: status $status: $(head -c 300 "$TMP/lost.err")")
    done
done
grep -q 'Expat' "$TMP/info.out" || failures+=("--version does not give the licence")
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "no display, a display that cannot be opened, a display without GLX: one line each, status 1"
(unset DISPLAY && run_quick nodisplay)
expect_one_line nodisplay 1 "DISPLAY is not set" "no DISPLAY"
grep -q 'xvfb-run' "$TMP/nodisplay.err" || failures+=("no DISPLAY: no word on running without one")
(DISPLAY="" run_quick emptydisplay)
expect_one_line emptydisplay 1 "DISPLAY is not set" "empty DISPLAY"
# A display number no server has, held so that none can take it meanwhile.
hold_display
unused=$HELD_DISPLAY
run_quick closed -display ":$unused"
expect_one_line closed 1 "cannot open display \":$unused\": no X server is running on it" "-display :$unused"
live=$DISPLAY
start_xvfb 320x240x24 "$TMP/noglx.log" -extension GLX
remember "$XVFB_PID"
noglx=$DISPLAY
export DISPLAY=$live
run_quick noglx -display "$noglx"
expect_one_line noglx 1 "display \"$noglx\" has no GLX (OpenGL) support" "a display without GLX"

note "a screen number the display does not have: the same line and status, never an X error"
for screen in "$live.-1" "$live.1" "$live.99999999999" "$live.x" "$live."; do
    run_quick screen -display "$screen"
    expect_one_line screen 1 "cannot open display \"$screen\": the X server refused the connection or has no such screen" "-display $screen"
    (DISPLAY=$screen run_quick screen)
    expect_one_line screen 1 "cannot open display \"$screen\"" "DISPLAY=$screen"
done
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "an X authority file that is not a regular file of a sensible size: one line naming it"
mkfifo "$TMP/authority.fifo"
mkdir -p "$TMP/authority.dir" "$TMP/fifo-home"
truncate -s 1G "$TMP/authority.sparse"
mkfifo "$TMP/fifo-home/.Xauthority"
# XAUTHORITY (or HOME, when XAUTHORITY is unset) | what the line says
while IFS='>' read -r authority said; do
    if [[ $authority == HOME=* ]]; then
        (unset XAUTHORITY && HOME=${authority#HOME=} run_quick authority)
    else
        (XAUTHORITY=$authority run_quick authority)
    fi
    expect_one_line authority 1 "$said" "$authority"
done <<CASES
$TMP/authority.fifo>XAUTHORITY "$TMP/authority.fifo" is a FIFO, not a regular file
/dev/zero>XAUTHORITY "/dev/zero" is a character device, not a regular file
$TMP/authority.dir>XAUTHORITY "$TMP/authority.dir" is a directory, not a regular file
$TMP/authority.sparse>XAUTHORITY "$TMP/authority.sparse" is too large to be an X authority file (1073741824 bytes
HOME=$TMP/fifo-home>the X authority file "$TMP/fifo-home/.Xauthority" is a FIFO, not a regular file
CASES
# A missing file is no authority at all, which a server without authorisation takes.
XAUTHORITY=$TMP/no-such-file start_program noauthority "$dir" selvane
wait_drawn "$(find_window selvane)" "$TMP/noauthority.png"
kill "$(program_pid noauthority)"
wait_exit noauthority 10
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "a SELVANE_SEED with control characters is shown escaped, on one line"
SELVANE_SEED=$'4\n\e[2J' start_program seed "$dir" selvane
find_window selvane >/dev/null
wait_until 20 test -s "$TMP/seed.err" || fail "no warning for a bad SELVANE_SEED"
[[ "$(program_err seed)" == 'selvane: SELVANE_SEED="4\n\x1b[2J" is not a whole number; seeding from the clock' ]] ||
    fail "the warning is: $(program_err seed | od -c | head -n 5)"
kill "$(program_pid seed)"
wait_exit seed 10

# placed ARGUMENTS: starts selvane with the arguments and sets `got` to where the window manager
# put its frame and the window: frame left, top, right, bottom, then window width and height.
placed() {
    start_program placed "$dir" selvane selvane "$@"
    local win
    win=$(find_window selvane)
    wait_drawn "$win" "$TMP/placed.png"
    # The frame's sizes (left, right, top, bottom), set when the window manager took the window.
    local extents
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
    [[ -n "$extents" ]] || fail "the window manager gave no frame to window $win"
    local l r t b x y w h
    read -r l r t b <<<"$extents"
    read -r x y w h < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF}
        /Absolute upper-left Y/ {y = $NF} /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print x, y, w, h}')
    kill "$(program_pid placed)"
    wait_exit placed 10
    got="$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b)) $w $h"
}

note "-geometry: the last one counts, negative offsets count from the far edges (1280x1024)"
# Each case: arguments, then the frame's left, top, right, bottom edges and the window's size
# that must come of them ("_" where any value will do).
while IFS='>' read -r arguments want; do
    IFS='|' read -r -a args <<<"$arguments"
    placed "${args[@]}"
    read -r -a g <<<"$got"
    read -r -a e <<<"$want"
    for i in 0 1 2 3 4 5; do
        [[ ${e[i]} == _ || ${e[i]} == "${g[i]}" ]] ||
            failures+=("selvane $arguments: frame and size '$got', not '$want'")
    done
done <<'EOF'
-geometry|800x600|-geometry|+10+10>10 10 _ _ 600 400
-geometry|+10+10|-geometry|800x600>100 100 _ _ 800 600
-geometry|-0-0>_ _ 1280 1024 600 400
-geometry|300x200-10+20>_ 20 1270 _ 300 200
-geometry|320x240+30-40>30 _ _ 984 320 240
-geometry|640x480-0-0|-geometry|-5+5>_ 5 1275 _ 600 400
-geometry|0000000000320x0000000000240+00000000030+0000000000040>30 40 _ _ 320 240
EOF
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "the toolkit's options still work: -display, -iconic, -sync, -gldebug"
unset DISPLAY
start_program display "$dir" selvane selvane -display "$live"
export DISPLAY=$live
win=$(find_window selvane)
wait_drawn "$win" "$TMP/display.png"
kill "$(program_pid display)"
wait_exit display 10
start_program iconic "$dir" selvane selvane -iconic
win=$(find_window selvane)
iconic() { xprop -id "$win" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
wait_until 20 iconic || fail "-iconic: the window is not iconified: $(xprop -id "$win" WM_STATE)"
kill "$(program_pid iconic)"
wait_exit iconic 10
start_program debug "$dir" selvane selvane -sync -gldebug
win=$(find_window selvane)
wait_drawn "$win" "$TMP/debug.png"
wait_frames "$win" 3
wmctrl -i -c "$win" || fail "wmctrl could not close window $win"
wait_exit debug 10
check_no_crash debug
[[ "$(exit_status debug)" == 0 ]] || fail "-sync -gldebug: status $(exit_status debug) on close"
[[ ! -s "$TMP/debug.err" ]] || fail "-sync -gldebug reported: $(head -c 500 "$TMP/debug.err")"
echo "options: all checks passed"
