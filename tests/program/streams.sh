# The standard streams as launchers and shell habits leave them: closed (>&-, 2>&-, <&-) or
# unwritable (>/dev/full). A missing image must still end the program with status 2 at once, and
# with stderr closed the key trace must neither stop the drawing nor the window manager's close.
source "$(dirname "$0")/lib.sh"
start_display
start_window_manager
empty="$TMP/empty"
mkdir -p "$empty"
program=$(lone selvane)

# run_with TAG REDIRECTION: runs the lone program (no image anywhere) in the empty folder with
# its streams going to $TMP/TAG.{out,err}, then the redirection applied on top; stops it once it
# makes no progress (a program that wrote into its display connection hung for good). Leaves its
# status in $TMP/TAG.rc (124 when stopped) and its run time in seconds in $TMP/TAG.time.
run_with() {
    local tag=$1 redirection=$2 start=$EPOCHREALTIME status=0
    (
        cd "$empty"
        eval "run_limited \"\$program\" >\"$TMP/$tag.out\" 2>\"$TMP/$tag.err\" </dev/null $redirection"
    ) || status=$?
    local end=$EPOCHREALTIME
    echo "$status" >"$TMP/$tag.rc"
    awk -v s="${start/,/.}" -v e="${end/,/.}" 'BEGIN { printf "%.2f\n", e - s }' >"$TMP/$tag.time"
}

# It ends in a tenth of a second on an idle machine; the run times are printed, and only a hang
# fails, since a loaded machine may take seconds to open the window.
note "a missing image ends the program with status 2 at once, whichever stream is closed"
failures=()
for redirection in '>&-' '2>&-' '>&- 2>&-' '<&-' '>/dev/full' '<&- >&- 2>&-'; do
    run_with missing "$redirection"
    status=$(cat "$TMP/missing.rc") took=$(cat "$TMP/missing.time")
    note "  selvane $redirection: status $status after $took s"
    if [[ $status != 2 ]]; then
        failures+=("'$redirection' gave status $status after $took s: $(tail -c 2000 "$TMP/missing.err")")
        continue
    fi
    check_no_crash missing
    # Where a stream is still open, it carries the two messages, and nothing else went there.
    if [[ $redirection != *'2>&-'* ]]; then
        grep -q '^selvane: cannot open "niebo1.bmp"' "$TMP/missing.err" ||
            failures+=("'$redirection': standard error holds: $(head -c 300 "$TMP/missing.err")")
    fi
    if [[ $redirection != *'>&-'* && $redirection != '>/dev/full' ]]; then
        [[ "$(cat "$TMP/missing.out")" == 'Nie ma takiego pliku!' ]] ||
            failures+=("'$redirection': standard output holds: $(head -c 300 "$TMP/missing.out")")
    fi
done
((${#failures[@]} == 0)) || fail "$(printf '%s; ' "${failures[@]}")"

note "with the key trace on and standard error closed the program keeps drawing"
dir=$(make_folder run)
(
    cd "$dir"
    export SELVANE_TRACE=1
    [[ -n "${SELVANE_PRELOAD:-}" ]] && export LD_PRELOAD=$SELVANE_PRELOAD
    exec "$BUILD/selvane" >"$TMP/traced.out" </dev/null 2>&-
) &
traced=$!
remember "$traced"
win=$(find_window "$BUILD/selvane")
activate "$win"
wait_drawn "$win" "$TMP/traced.png"
# The trace writes a line per tick: a stream shared with the display connection broke within two
# seconds. Presses and releases add their lines too.
start=$SECONDS
while ((SECONDS - start < 4)); do
    key 3 space 2
    wait_frames "$win" 3
done
kill -0 "$traced" 2>/dev/null || fail "selvane ended while drawing with standard error closed"

note "the window manager's close ends it with status 0"
wmctrl -i -c "$win" || fail "wmctrl could not close window $win"
ended() { ! kill -0 "$traced" 2>/dev/null; }
wait_until 10 ended || fail "selvane did not end on the window manager's close"
status=0
wait "$traced" || status=$?
[[ $status == 0 ]] || fail "closing the window gave status $status"
[[ ! -s "$TMP/traced.out" ]] || fail "output on standard output: $(head -c 300 "$TMP/traced.out")"
echo "streams: all checks passed"
