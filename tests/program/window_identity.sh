# The window as a desktop knows it, read with xprop from the running programs: class and
# instance, process and host, the icon at its sizes with the icon tool's pixels, the title in
# UTF-8 and in the old encodings, names that are not ASCII and names too long for a class hint,
# the launcher's startup notification ended, and the desktop entries that promise both; then the
# same window under a window manager, as a task bar lists it and as the window manager's own
# class rules find it.
source "$(dirname "$0")/lib.sh"
start_display
dir=$(make_folder run)
host=$(uname -n)

# hex_bytes: the bytes of standard input as xprop's 8x format prints them: 0x73, 0xc3, ...
hex_bytes() { od -An -v -tu1 | awk '{ for (i = 1; i <= NF; i++) printf "%s0x%x", n++ ? ", " : "", $i } END { print "" }'; }
hex() { printf '%s' "$1" | hex_bytes; }
# bytes_of WINDOW PROPERTY: the property's bytes, or nothing when it is not set.
bytes_of() { xprop -id "$1" -f "$2" 8x ' = $0+\n' "$2" | sed -n 's/^[^=]* = //p'; }
type_of() { xprop -id "$1" "$2" | sed -n 's/^[^(]*(\([A-Z_0-9]*\)).*/\1/p'; }
# close TAG WINDOW: closes the window as a window manager would and checks a clean end.
close() {
    "$BUILD/tests/selvane-close-window" "$2" || fail "could not ask window $2 to close"
    wait_exit "$1" 20
    check_no_crash "$1"
    [[ "$(exit_status "$1")" == 0 ]] || fail "$1: closing gave status $(exit_status "$1"): $(program_err "$1")"
}
has_pid() { [[ -n "$(xprop -id "$1" -notype _NET_WM_PID | sed -n 's/.* = //p')" ]]; }

# Links named as a user might name them, in the working folder.
ln -s "$BUILD/selvane-overcast" "$dir/sélvane"
ln -s "$BUILD/selvane" "$dir/łódź"
ln -s "$BUILD/selvane" "$dir/$(printf 's\351a')"

note "class, instance, process, host and title, for each program and for names not in ASCII"
# program to run | name it is invoked by | \$RESOURCE_NAME | instance | class | WM_NAME's type
cases=(
    "selvane|selvane||selvane|Selvane|STRING"
    "$BUILD/selvane-altsky|$BUILD/selvane-altsky||selvane-altsky|Selvane-altsky|STRING"
    "$dir/sélvane|./sélvane||sélvane|Selvane-overcast|STRING"
    "$dir/łódź|$dir/łódź||łódź|Selvane|COMPOUND_TEXT"
    "selvane|selvane|harbour|harbour|Selvane|STRING"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r program name resource instance class wm_name_type <<<"$entry"
    if [[ -n $resource ]]; then
        RESOURCE_NAME=$resource start_program id "$dir" "$program" "$name"
    else
        start_program id "$dir" "$program" "$name"
    fi
    win=$(find_window "$name")
    wait_until 10 has_pid "$win" || fail "$name: no _NET_WM_PID"
    pid=$(xprop -id "$win" -notype _NET_WM_PID | sed -n 's/.* = //p')
    [[ $pid == "$(program_pid id)" ]] || fail "$name: _NET_WM_PID $pid, not $(program_pid id)"
    [[ "$(xprop -id "$win" -notype WM_CLIENT_MACHINE)" == "WM_CLIENT_MACHINE = \"$host\"" ]] ||
        fail "$name: $(xprop -id "$win" WM_CLIENT_MACHINE), not $host"
    want=$(printf '%s\0%s\0' "$instance" "$class" | hex_bytes)
    [[ "$(bytes_of "$win" WM_CLASS)" == "$want" ]] ||
        fail "$name: $(xprop -id "$win" WM_CLASS), not \"$instance\", \"$class\""
    # The desktop entry of the program that runs names this class, so a dock ties the two.
    [[ $program == */* ]] || program=$BUILD/$program
    entry_file=$BUILD/packaging/$(basename "$(readlink -f "$program")").desktop
    [[ "$(sed -n 's/^StartupWMClass=//p' "$entry_file")" == "$class" ]] ||
        fail "$name: $entry_file has $(grep StartupWMClass "$entry_file"), the window class $class"
    for property in _NET_WM_NAME _NET_WM_ICON_NAME; do
        [[ "$(type_of "$win" $property)" == UTF8_STRING && "$(bytes_of "$win" $property)" == "$(hex "$name")" ]] ||
            fail "$name: $(xprop -id "$win" $property)"
    done
    # The old title is the same text in the encoding old window managers read.
    [[ "$(type_of "$win" WM_NAME)" == "$wm_name_type" ]] || fail "$name: $(xprop -id "$win" WM_NAME)"
    if [[ $wm_name_type == STRING ]]; then
        latin1=$(printf '%s' "$name" | iconv -f UTF-8 -t ISO-8859-1)
        [[ "$(bytes_of "$win" WM_NAME)" == "$(hex "$latin1")" ]] || fail "$name: $(xprop -id "$win" WM_NAME)"
    fi
    [[ "$(xdotool getwindowname "$win")" == "$name" ]] || fail "$name: xdotool reads '$(xdotool getwindowname "$win")'"
    close id "$win"
done

note "a name that is not UTF-8 keeps the toolkit's title and gets no UTF-8 one"
odd=$(printf 's\351a')
start_program odd "$dir" "$dir/$odd" "$odd"
win=""
pid_window() { win=$(xdotool search --pid "$(program_pid odd)" 2>/dev/null | head -n 1) && [[ -n $win ]]; }
wait_until 30 pid_window || fail "no window with the pid of the program invoked as s\\351a"
[[ "$(bytes_of "$win" WM_NAME)" == "0x73, 0xe9, 0x61" && "$(type_of "$win" WM_NAME)" == STRING ]] ||
    fail "a name not in UTF-8: $(xprop -id "$win" WM_NAME)"
[[ "$(xprop -id "$win" _NET_WM_NAME)" == *"not found"* ]] || fail "a name not in UTF-8: $(xprop -id "$win" _NET_WM_NAME)"
close odd "$win"

note "names longer than a class hint holds are cut on a character boundary; the class stays"
# bytes_of_long WINDOW PROPERTY: bytes_of for a property of up to 300,000 bytes.
bytes_of_long() { xprop -len 300000 -id "$1" -f "$2" 8x ' = $0+\n' "$2" | sed -n 's/^[^=]* = //p'; }
repeat() { local out="" i; for ((i = 0; i < $2; i++)); do out+=$1; done; printf '%s' "$out"; }
a65535=$(repeat a 65535)
e40000=$(repeat é 40000)
# Xlib takes a class hint whose two names, here the instance and "Selvane", come to at most
# 65534 bytes: an instance of 65527 bytes at most, fewer where a character would be split.
# \$RESOURCE_NAME | name it is invoked by | the instance it keeps
long_cases=(
    "$a65535|selvane|${a65535:0:65527}"
    "$a65535${a65535:0:34465}|selvane|${a65535:0:65527}"
    "|$e40000|$(repeat é 32763)"
    "x$e40000|selvane|x$(repeat é 32763)"
)
for entry in "${long_cases[@]}"; do
    IFS='|' read -r resource name instance <<<"$entry"
    shown="a RESOURCE_NAME of ${#resource} bytes, a name of ${#name}"
    if [[ -n $resource ]]; then
        RESOURCE_NAME=$resource start_program long "$dir" selvane "$name"
    else
        start_program long "$dir" selvane "$name"
    fi
    win=""
    pid_window() { win=$(xdotool search --pid "$(program_pid long)" 2>/dev/null | head -n 1) && [[ -n $win ]]; }
    wait_until 30 pid_window || fail "$shown: no window with the program's pid"
    wait_until 10 has_pid "$win" || fail "$shown: no _NET_WM_PID"
    [[ "$(bytes_of_long "$win" WM_CLASS)" == "$(printf '%s\0Selvane\0' "$instance" | hex_bytes)" ]] ||
        fail "$shown: $(xprop -id "$win" WM_CLASS | head -c 200)"
    # The title is not cut: every byte of the name is shown.
    [[ "$(bytes_of_long "$win" _NET_WM_NAME)" == "$(hex "$name")" ]] ||
        fail "$shown: the title is $(xprop -id "$win" _NET_WM_NAME | head -c 200)"
    close long "$win"
done

note "the window's icons are the icon tool's pictures, at 16, 32, 48, 64 and 128 pixels"
start_program icon "$dir" selvane
win=$(find_window selvane)
# The icon, large, may reach the display after the process's number: the window is found by the
# toolkit's first title, before the program has named it.
has_icon() { xprop -id "$1" -notype _NET_WM_ICON 2>/dev/null | grep -q ' = '; }
wait_until 10 has_icon "$win" || fail "no _NET_WM_ICON"
xprop -id "$win" -f _NET_WM_ICON 32c ' = $0+\n' _NET_WM_ICON | sed -n 's/^[^=]* = //p' | tr -d ' ' | tr ',' '\n' >"$TMP/icon.values"
close icon "$win"
at=1
for size in 16 32 48 64 128; do
    [[ "$(sed -n "${at}p;$((at + 1))p" "$TMP/icon.values" | tr '\n' ' ')" == "$size $size " ]] ||
        fail "icon $size: the window's icon at value $at is $(sed -n "${at}p;$((at + 1))p" "$TMP/icon.values" | tr '\n' ' ')"
    "$BUILD/selvane-textures" --icon "$size" "$TMP/icon$size.png" || fail "the icon tool failed at $size"
    # ARGB in one number, as the window holds it.
    convert "$TMP/icon$size.png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
        awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$TMP/icon$size.want"
    count=$((size * size))
    sed -n "$((at + 2)),$((at + 1 + count))p" "$TMP/icon.values" >"$TMP/icon$size.got"
    cmp -s "$TMP/icon$size.want" "$TMP/icon$size.got" ||
        fail "icon $size: $(diff "$TMP/icon$size.want" "$TMP/icon$size.got" | grep -c '^>') of $count pixels differ from the icon tool's"
    at=$((at + 2 + count))
done
[[ $((at - 1)) == "$(wc -l <"$TMP/icon.values")" ]] || fail "the window's icon holds more than five sizes"

note "a launcher's startup notification is ended with the id it gave, as the entries promise"
for program in selvane selvane-overcast selvane-altsky; do
    desktop-file-validate "$BUILD/packaging/$program.desktop" >"$TMP/validate.log" 2>&1 ||
        fail "$program.desktop: $(cat "$TMP/validate.log")"
    [[ ! -s "$TMP/validate.log" ]] || fail "$program.desktop: $(cat "$TMP/validate.log")"
    grep -qx 'StartupNotify=true' "$BUILD/packaging/$program.desktop" || fail "$program.desktop lacks StartupNotify=true"
done
"$BUILD/tests/selvane-startup-messages" $((30 * SLOW)) >"$TMP/startup.out" 2>"$TMP/startup.err" &
remember $!
listening() { grep -qx ready "$TMP/startup.out"; }
wait_until 10 listening || fail "the listener did not start: $(cat "$TMP/startup.err")"
id='menu launch "one"\2_TIME4711'
DESKTOP_STARTUP_ID=$id start_program launched "$dir" selvane
win=$(find_window selvane)
removed() { grep -qxF 'remove: ID="menu launch \"one\"\\2_TIME4711"' "$TMP/startup.out"; }
wait_until 20 removed || fail "no remove message; the listener heard: $(cat "$TMP/startup.out")"
[[ "$(bytes_of "$win" _NET_STARTUP_ID)" == "$(hex "$id")" ]] || fail "$(xprop -id "$win" _NET_STARTUP_ID)"
[[ "$(grep -c remove "$TMP/startup.out")" == 1 ]] || fail "more than one message: $(cat "$TMP/startup.out")"
close launched "$win"

note "under a window manager: the task list shows the pid, instance.class, host and title"
mkdir -p "$TMP/home"
# The window manager's own rules for a class: selvane-altsky's window comes without a frame, at
# a place of its own. A window manager reads the class when it takes a window on.
sed 's|</applications>|<application class="Selvane-altsky" type="normal"><decor>no</decor><position force="yes"><x>37</x><y>41</y></position></application></applications>|' \
    /etc/xdg/openbox/rc.xml >"$TMP/rc.xml"
grep -q 'class="Selvane-altsky"' "$TMP/rc.xml" || fail "no class rule could be added to openbox's rc.xml"
HOME=$TMP/home openbox --config-file "$TMP/rc.xml" >"$TMP/openbox.log" 2>&1 &
remember $!
wm_running() { wmctrl -m >/dev/null 2>&1; }
wait_until 20 wm_running || fail "openbox did not start: $(cat "$TMP/openbox.log")"
start_program managed "$dir" "$dir/sélvane" ./sélvane
listed() { LC_ALL=C.UTF-8 wmctrl -lpx | grep -q " $(program_pid managed) "; }
wait_until 30 listed || fail "the window manager does not list the window: $(wmctrl -lpx)"
# The window is withdrawn and mapped again once its class is set, so for a moment the window
# manager may list it as the toolkit first showed it: the full line is polled for.
line=""
read_line() { line=$(LC_ALL=C.UTF-8 wmctrl -lpx | grep " $(program_pid managed) " | tr -s ' '); [[ $line == *Selvane* ]]; }
wait_until 10 read_line || true
read -r _ _ listed_pid listed_class listed_host listed_title <<<"$line"
[[ $listed_pid == "$(program_pid managed)" && $listed_class == "sélvane.Selvane-overcast" &&
    $listed_host == "$host" && $listed_title == "./sélvane" ]] || fail "wmctrl lists: $line"
# The title the window manager itself shows.
win=$(find_window ./sélvane)
shown() { [[ "$(bytes_of "$win" _NET_WM_VISIBLE_NAME)" == "$(hex ./sélvane)" ]]; }
wait_until 10 shown || fail "openbox shows $(xprop -id "$win" _NET_WM_VISIBLE_NAME)"
close managed "$win"

note "under a window manager: it takes the window on with its class, and its class rules apply"
# program | the class openbox records | the frame's sizes | where the frame's top left is
for entry in "selvane|Selvane|_|_" "selvane-altsky|Selvane-altsky|1 1 1 1|37 41"; do
    IFS='|' read -r program class frame place <<<"$entry"
    start_program ruled "$dir" "$program"
    win=$(find_window "$program")
    wait_drawn "$win" "$TMP/ruled.png"
    # Openbox records the class it read when it took the window on.
    [[ "$(xprop -id "$win" _OB_APP_CLASS)" == "_OB_APP_CLASS(UTF8_STRING) = \"$class\"" ]] ||
        fail "$program: openbox took the window on with $(xprop -id "$win" _OB_APP_CLASS)"
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)
    read -r l r t b <<<"$extents"
    read -r x y < <(xwininfo -id "$win" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')
    if [[ $frame == _ ]]; then
        # No rule: the title bar of a decorated window.
        ((t > 5)) || fail "$program: the frame is '$extents', with no title bar"
    else
        [[ "$extents" == "$frame" && "$((x - l)) $((y - t))" == "$place" ]] ||
            fail "$program: the class rule did not apply: frame '$extents' at $((x - l)) $((y - t)), not '$frame' at $place"
    fi
    close ruled "$win"
done
echo "window identity: all checks passed"
