# Sourced by the scripts that show the programs: whether a display can be used, a private
# virtual display, and waiting for a program's first picture. Needs the display packages of
# tools/packages.sh (Xvfb, xdotool, xwd, ImageMagick); installs nothing itself.

# display_usable: whether DISPLAY names a display to draw on. A local one counts when its socket
# exists; a remote one (ssh -X) is taken on trust.
display_usable() {
    [[ -n "${DISPLAY:-}" ]] || return 1
    if [[ $DISPLAY =~ ^(unix)?:([0-9]+) ]]; then
        [[ -S /tmp/.X11-unix/X${BASH_REMATCH[2]} ]]
    fi
}

# process_cpu_ticks PID: the CPU time (clock ticks) the process and the children it has waited
# for have used; nothing once it is gone.
process_cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    stat=${stat##*) }
    read -r -a stat <<<"$stat"
    echo $((stat[11] + stat[12] + stat[13] + stat[14]))
}

# xvfb_has_children PID: whether the process has a child running (the server's keymap compiler).
xvfb_has_children() {
    local children=""
    read -r children 2>/dev/null <"/proc/$1/task/$1/children" || true
    [[ -n $children ]]
}

# start_xvfb SCREEN LOG [XVFB-OPTION...]: starts a virtual display of SCREEN (WxHxDEPTH) on a
# display number that the server itself has taken (so no other server can take it meanwhile),
# its output in LOG, and points DISPLAY at it; XVFB_PID is its process. Exits with the log
# when it does not start: it ended, or it made no progress for three minutes (no CPU time used
# by it or by the keymap compiler it runs; a machine short of memory can keep a process waiting
# for its pages for over a minute, as the tests' driver allows for). A busy machine makes the
# start slower, never a failure.
start_xvfb() {
    local screen=$1 log=$2 number_file
    shift 2
    number_file=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp "$@" 3>"$number_file" >"$log" 2>&1 &
    XVFB_PID=$!
    local ticks last="" still_since=$SECONDS
    while ! grep -q '^[0-9]' "$number_file"; do
        kill -0 "$XVFB_PID" 2>/dev/null || break
        ticks=$(process_cpu_ticks "$XVFB_PID")
        if [[ $ticks != "$last" ]] || xvfb_has_children "$XVFB_PID"; then
            last=$ticks still_since=$SECONDS
        elif ((SECONDS - still_since >= 180)); then
            break
        fi
        sleep 0.1
    done
    if ! grep -q '^[0-9]' "$number_file"; then
        rm -f "$number_file"
        local why="it ended"
        kill -0 "$XVFB_PID" 2>/dev/null && why="it used no CPU for $((SECONDS - still_since)) s: $(
            ps -o stat=,wchan= -p "$XVFB_PID" 2>/dev/null)"
        # Stopped here, since the caller has not been told of it to stop it later.
        kill "$XVFB_PID" 2>/dev/null || true
        kill -CONT "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        echo "error: Xvfb did not start ($why): $(cat "$log")" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
}

# wait_for_picture PID TITLE PNG [SECONDS]: waits until the program PID shows a window titled
# exactly TITLE with a picture that is not blank (more than 50 colours), keeps that picture in
# PNG and prints the window's id. Fails at once, saying so, when the program ends first; and
# without such a picture once the program has used SECONDS (default 120) of CPU, or none for
# that long: judged by its progress, so that a busy machine only makes it wait longer.
wait_for_picture() {
    local pid=$1 title=$2 png=$3 limit=${4:-120} window="" colours=0 pattern
    pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    local hz first ticks last still_since=$SECONDS
    hz=$(getconf CLK_TCK)
    first=$(process_cpu_ticks "$pid")
    last=${first:-0}
    while (((last - ${first:-0}) < limit * hz && SECONDS - still_since < limit)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "error: $title ended before it showed a picture" >&2
            return 1
        fi
        [[ -n $window ]] || window=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) || true
        if [[ -n $window ]] && xwd -id "$window" -silent 2>/dev/null |
            convert xwd:- -alpha off png:"$png" 2>/dev/null; then
            colours=$(convert "$png" -format '%k' info: 2>/dev/null || echo 0)
            if ((colours > 50)); then
                echo "$window"
                return 0
            fi
        fi
        sleep 0.1
        ticks=$(process_cpu_ticks "$pid")
        if [[ -n $ticks && $ticks != "$last" ]]; then
            last=$ticks still_since=$SECONDS
        fi
    done
    echo "error: $title showed ${window:+no picture in window $window}${window:-no window} in $(((last - ${first:-0}) / hz)) s of its CPU time (the last $((SECONDS - still_since)) s without any)" >&2
    return 1
}
