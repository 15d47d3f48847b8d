# Shared by the whole-program tests: a private virtual display, programs started in their own
# working folders, screenshots, keys and polling. Sourced with the build folder as $1; it kills
# only the processes it started and removes only its own temporary folder (kept for a look when
# SELVANE_TEST_KEEP is set).

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/packages.sh"

# The programs under test run in the user's locale; the tools that read their output and the
# pictures (awk, compare, convert, printf, sort) run in the C locale, so that a decimal comma or
# Turkish case rules change nothing a test reads. Bash takes up the change at once.
USER_LC_ALL=${LC_ALL-}
USER_LC_ALL_SET=${LC_ALL+set}
export LC_ALL=C
# with_user_locale COMMAND...: runs the command in the user's locale.
with_user_locale() {
    if [[ -n $USER_LC_ALL_SET ]]; then
        LC_ALL=$USER_LC_ALL "$@"
    else
        env -u LC_ALL "$@"
    fi
}

[[ $# -ge 1 && -x "$1/selvane" ]] || { echo "usage: $0 BUILD-FOLDER (holding selvane)" >&2; exit 2; }
BUILD=$(cd "$1" && pwd)
# The Python driver, for what the shell tests share with the Python ones.
DRIVER=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/driver.py
IMAGES=(niebo1.bmp dno2.bmp zagiel.bmp drewno.bmp niebo1nrm.bmp niebo.bmp niebonrm.bmp)
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
# The programs play their sound into the audio library's silent output, so that a machine with
# no sound card or server runs them as a desktop would, with nothing said about sound; a test of
# the sound itself names its own drivers.
export ALSOFT_DRIVERS=${SELVANE_TEST_AUDIO_DRIVERS:-null}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/lsan.supp:print_suppressions=0}

# A sanitizer build runs several times slower, so every deadline stretches with it.
SLOW=1
if grep -q '^SELVANE_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt" 2>/dev/null; then SLOW=4; fi

TMP=$(mktemp -d "${TMPDIR:-/tmp}/selvane-test.XXXXXX")
# A private home and settings folder, so that a developer's own settings and pictures never
# change a result and nothing a test writes lands in theirs; the pictures folder is named as
# xdg-user-dirs records it.
export HOME=$TMP/home XDG_CONFIG_HOME=$TMP/home/.config
unset XDG_PICTURES_DIR
mkdir -p "$XDG_CONFIG_HOME/selvane"
printf 'XDG_PICTURES_DIR="$HOME/Pictures"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
# What the settings file holds before each start: a program writes its settings when it ends, and
# the next start must not depend on how the last one ended. Empty: no settings file. It says that
# the first start's hint has been shown, which keeps the hint out of the tests' pictures.
FIRST_SETTINGS=$TMP/first-settings
printf 'keys-hint-shown = 1\n' >"$FIRST_SETTINGS"
# The processes this script started, each as PID:START-TIME.
STARTED=()

# started_at PID: the process's start time (clock ticks since boot), or nothing when it is gone.
started_at() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
    # The fields after the name in parentheses; the start time is the 22nd field of the line.
    stat=${stat##*) }
    set -- $stat
    echo "${20}"
}

# remember PID: adds the process to those that cleanup stops.
remember() { STARTED+=("$1:$(started_at "$1")"); }

cleanup() {
    local entry
    # Process numbers are reused (a run of the suite starts tens of thousands of processes), so
    # a process is stopped only while it is still the one this script started.
    for entry in "${STARTED[@]}"; do
        local pid=${entry%%:*} since=${entry#*:}
        if [[ -n "$since" && "$(started_at "$pid")" == "$since" ]]; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    wait 2>/dev/null || true
    if [[ -n "${SELVANE_TEST_KEEP:-}" ]]; then echo "kept $TMP"; else rm -rf "$TMP"; fi
}
trap cleanup EXIT
# A test stopped from outside (a CTest timeout, Ctrl-C) still stops its display and programs.
trap 'exit 143' TERM HUP
trap 'exit 130' INT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $*"; }

# cpu_ticks: the CPU time (clock ticks) the processes this script started have used, those still
# running; the progress of everything a test waits on.
cpu_ticks() {
    local entry stat total=0
    for entry in "${STARTED[@]}"; do
        read -r stat 2>/dev/null <"/proc/${entry%%:*}/stat" || continue
        stat=${stat##*) }
        read -r -a stat <<<"$stat"
        total=$((total + stat[11] + stat[12]))
    done
    echo "$total"
}
CLOCK_TICKS=$(getconf CLK_TCK)
# Seconds without any progress after which a wait fails (as in the driver: a machine short of
# memory can hold a sound program for over a minute).
STALL=180

# wait_until SECONDS COMMAND...: polls the command every tenth of a second until it
# succeeds. It fails only once the deadline (stretched for slow builds) has passed and either the
# processes this script started have used as many seconds of CPU since the wait began, or they
# have used none for STALL seconds: a busy machine makes a wait longer, never a failure. The
# command sees this function's locals (bash scopes them dynamically), hence their unusual names.
wait_until() {
    local wait_limit=$(($1 * SLOW * 1000000)) wait_start=${EPOCHREALTIME//[!0-9]/} wait_now
    local wait_cpu0 wait_cpu wait_last wait_moved=$wait_start
    wait_cpu0=$(cpu_ticks)
    wait_last=$wait_cpu0
    shift
    until "$@"; do
        wait_now=${EPOCHREALTIME//[!0-9]/}
        if ((wait_now - wait_start >= wait_limit)); then
            wait_cpu=$(cpu_ticks)
            ((wait_cpu == wait_last)) || wait_moved=$wait_now wait_last=$wait_cpu
            (((wait_cpu - wait_cpu0) * 1000000 / CLOCK_TICKS < wait_limit &&
                wait_now - wait_moved < STALL * 1000000)) || return 1
        fi
        sleep 0.1
    done
}

# run_limited PROGRAM [ARGUMENT...]: runs the program with the build's preload and this shell's
# standard streams, stopping it (status 124) once it has used no CPU for 2 minutes, or 60 s of CPU:
# it waits on something that never comes. A program working slowly on a busy machine is let
# finish.
run_limited() { python3 -B "$DRIVER" run "$@"; }

# hold_display: holds a display number with no server on it (its lock file and its abstract
# socket, which chroots share) until the script ends, so that no server started meanwhile can
# take it; sets HELD_DISPLAY to it.
hold_display() {
    python3 -B "$DRIVER" hold-display >"$TMP/held-display" &
    remember $!
    wait_until 10 test -s "$TMP/held-display" || fail "no display number could be held"
    HELD_DISPLAY=$(head -n 1 "$TMP/held-display")
}

# start_display [XVFB-OPTION...]: starts a private Xvfb on the first free display and points
# DISPLAY at it; SCREEN (default 1280x1024x24) sets its size. Without options the auto-repeat
# delay is a minute, so that a held key gives one press and one release: for tests that are not
# about the keys. A test of the keys passes a desktop's repeat, e.g. -ardelay 660 -arinterval 40.
start_display() {
    (($#)) || set -- -ardelay 60000
    start_xvfb "${SCREEN:-1280x1024x24}" "$TMP/xvfb.log" "$@"
    remember "$XVFB_PID"
}

# start_window_manager: starts openbox on the test's display and waits until it manages windows
# (it has named itself on the root window). Windows then get frames, focus and full screen as on
# a desktop; give one the focus with activate, not focus.
start_window_manager() {
    openbox --sm-disable >"$TMP/openbox.log" 2>&1 &
    remember $!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    wait_until 30 wm_running || fail "openbox did not start: $(cat "$TMP/openbox.log")"
}

# activate WINDOW: raises the window and gives it the focus through the window manager, asking
# again while it has not come; returns once the window manager holds it active.
activate() {
    activated() {
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" &&
            "$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null)" == *"# $(printf '0x%x' "$1")" ]] && return
        xdotool windowactivate "$1" 2>/dev/null
        false
    }
    wait_until 10 activated "$1" || fail "cannot activate window $1"
}

# make_folder NAME [IMAGE...]: a fresh working folder holding copies of the image files (all
# seven when none are named); prints its path.
make_folder() {
    local dir="$TMP/$1" image
    shift
    mkdir -p "$dir"
    local wanted=("$@")
    ((${#wanted[@]})) || wanted=("${IMAGES[@]}")
    for image in "${wanted[@]}"; do
        [[ -f "$BUILD/$image" ]] || fail "the build has not made $image"
        cp "$BUILD/$image" "$dir/"
    done
    echo "$dir"
}

# lone PROGRAM: a link to (or copy of) the built program in a folder of its own, which holds no
# image files, so that a file missing from the working folder is missing everywhere; prints
# its path.
lone() {
    mkdir -p "$TMP/lone"
    [[ -e "$TMP/lone/$1" ]] || ln "$BUILD/$1" "$TMP/lone/$1" 2>/dev/null || cp "$BUILD/$1" "$TMP/lone/$1"
    echo "$TMP/lone/$1"
}

# start_program TAG FOLDER PROGRAM [NAME [ARGUMENT...]]: starts the program (a name in the build
# folder, or a path) in the folder, invoked as NAME (default the program's file name) with the
# arguments, as a user would start it there. Its pid, standard output, standard error and, once
# it has ended, exit status go to $TMP/TAG.{pid,out,err,rc}.
start_program() {
    local tag=$1 dir=$2 program=$3 name=${4:-${3##*/}}
    shift $(($# < 4 ? $# : 4))
    local path=$program
    [[ $program == */* ]] || path=$BUILD/$program
    rm -f "$TMP/$tag".{pid,out,err,rc}
    rm -rf "$XDG_CONFIG_HOME/selvane/settings"
    # Copied whole under another name first, so that a program starting beside it never reads half.
    if [[ -s $FIRST_SETTINGS ]]; then
        cp "$FIRST_SETTINGS" "$XDG_CONFIG_HOME/selvane/.settings.new"
        mv "$XDG_CONFIG_HOME/selvane/.settings.new" "$XDG_CONFIG_HOME/selvane/settings"
    fi
    (
        cd "$dir"
        set +e
        (
            echo "$BASHPID" >"$TMP/$tag.pid.new"
            mv "$TMP/$tag.pid.new" "$TMP/$tag.pid"
            # The build may name libraries to preload into the programs only (see the tests'
            # CMakeLists.txt); the tools this script runs stay as they are.
            [[ -n "${SELVANE_PRELOAD:-}" ]] && export LD_PRELOAD=$SELVANE_PRELOAD
            if [[ -n $USER_LC_ALL_SET ]]; then export LC_ALL=$USER_LC_ALL; else unset LC_ALL; fi
            exec -a "$name" "$path" "$@"
        ) >"$TMP/$tag.out" 2>"$TMP/$tag.err" </dev/null
        echo $? >"$TMP/$tag.rc.new"
        mv "$TMP/$tag.rc.new" "$TMP/$tag.rc"
    ) 2>/dev/null &
    wait_until 10 test -s "$TMP/$tag.pid" || fail "$program did not start"
    remember "$(cat "$TMP/$tag.pid")"
}

program_pid() { cat "$TMP/$1.pid"; }
has_ended() { [[ -s "$TMP/$1.rc" ]]; }
exit_status() { cat "$TMP/$1.rc"; }
program_out() { cat "$TMP/$1.out"; }
program_err() { cat "$TMP/$1.err"; }

# wait_exit TAG SECONDS: waits for the program to end; fails when it does not.
wait_exit() {
    wait_until "$2" has_ended "$1" || fail "$1 still running after $2 s"
}

# A sanitizer report or a signal is a crash whatever else the test expects.
check_no_crash() {
    local tag=$1
    if grep -qE 'AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer' "$TMP/$tag.err"; then
        fail "$tag: sanitizer report: $(head -c 3000 "$TMP/$tag.err")"
    fi
    if has_ended "$tag" && (($(exit_status "$tag") >= 128)); then
        fail "$tag: ended by signal, status $(exit_status "$tag"): $(head -c 2000 "$TMP/$tag.err")"
    fi
}

# find_window TITLE: waits for a window with exactly this title and prints its id.
find_window() {
    local title=$1 id=""
    local pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    window_id() { id=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) && [[ -n "$id" ]]; }
    wait_until 30 window_id || fail "no window titled '$title'"
    echo "$id"
}

# focus WINDOW: gives the window the keyboard focus (there is no window manager), asking again
# while it has not come (a window not yet shown cannot take it).
focus() {
    focused() {
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]] && return
        xdotool windowfocus "$1" 2>/dev/null
        [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]
    }
    wait_until 10 focused "$1" || fail "cannot focus window $1"
}

# shot WINDOW FILE: the window's current picture as a PNG.
shot() {
    xwd -id "$1" -silent | convert xwd:- -alpha off png:"$2"
}

# differing PNG PNG: the number of pixels that differ between two pictures. ImageMagick writes a
# count of a million or more as 1.2e+06.
differing() {
    { compare -metric AE "$1" "$2" null: 2>&1 || true; } | awk '{ printf "%d\n", $1; exit }'
}

# colours PNG: the number of distinct colours in the picture.
colours() { convert "$1" -format '%k' info:; }

# wait_drawn WINDOW FILE: waits for a picture that is not blank (more than a few colours).
wait_drawn() {
    drawn() { shot "$1" "$2" && (($(colours "$2") > 50)); }
    wait_until 60 drawn "$1" "$2" || fail "window $1 shows no picture"
}

# wait_change WINDOW BEFORE AFTER [PIXELS]: waits for a picture that differs from BEFORE in
# more than PIXELS pixels (default 500), leaving it in AFTER.
wait_change() {
    local limit=${4:-500}
    changed() { shot "$1" "$3" && (($(differing "$2" "$3") > limit)); }
    wait_until 30 changed "$1" "$2" "$3"
}

# wait_frames WINDOW N: waits until the window has shown N new pictures, so that keys sent
# before have been handled and drawn.
wait_frames() {
    local i
    shot "$1" "$TMP/frames.png"
    for ((i = 0; i < $2; i++)); do
        wait_change "$1" "$TMP/frames.png" "$TMP/frames.next.png" 0 || fail "window $1 stopped drawing"
        mv "$TMP/frames.next.png" "$TMP/frames.png"
    done
}

# key KEY...: key presses to the focused window.
key() { xdotool key --delay 30 "$@"; }

# rss PID: resident memory in kB.
rss() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# count_where PNG CONDITION: the number of pixels for which the awk condition on r, g and b
# (0 to 255) holds.
count_where() {
    convert "$1" -depth 8 rgb:- | od -An -v -tu1 -w3 |
        awk "{ r = \$1; g = \$2; b = \$3 } $2 { n++ } END { print n + 0 }"
}
# sky_darks PNG: nearly black pixels in the upper part of the view, below the compass. In the
# chase view that part shows sky and the far shore, and only a shell is so dark.
sky_darks() {
    convert "$1" -crop 600x170+0+30 +repage png:"$TMP/sky.png"
    count_where "$TMP/sky.png" 'r < 75 && g < 75 && b < 75'
}
# colour_count PNG "R G B": the number of pixels within 2 of the colour in every channel.
colour_count() {
    local c=($2)
    count_where "$1" "r - ${c[0]} <= 2 && ${c[0]} - r <= 2 && g - ${c[1]} <= 2 && ${c[1]} - g <= 2 && b - ${c[2]} <= 2 && ${c[2]} - b <= 2"
}

# check_programs_draw BIN FOLDER: the three programs in the folder BIN, started side by side
# from FOLDER (so that no window hides another's picture), each draw a picture; Esc ends each
# with status 1, and none prints anything.
check_programs_draw() {
    local bin=$1 folder=$2 program win
    local -A place=([selvane]=+0+0 [selvane-overcast]=+640+0 [selvane-altsky]=+0+500)
    for program in selvane selvane-overcast selvane-altsky; do
        start_program "$program" "$folder" "$bin/$program" "$program" -geometry "${place[$program]}"
    done
    for program in selvane selvane-overcast selvane-altsky; do
        win=$(find_window "$program")
        wait_drawn "$win" "$TMP/$program.png"
        focus "$win"
        key Escape
        wait_exit "$program" 20
        check_no_crash "$program"
        [[ "$(exit_status "$program")" == 1 ]] ||
            fail "$program: Esc gave status $(exit_status "$program"): $(program_err "$program")"
        [[ -z "$(program_out "$program")$(program_err "$program")" ]] ||
            fail "$program printed: '$(program_out "$program")' '$(program_err "$program")'"
    done
}
