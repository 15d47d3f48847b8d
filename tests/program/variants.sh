# The three programs: each clears to and fogs with its own colours, above and under the water;
# each reads its own sky files.
source "$(dirname "$0")/lib.sh"
start_display
dir=$(make_folder run)

# Colours as 0-255 bytes: fogAbove and fogBelow of each program.
declare -A above=([selvane]="204 219 245" [selvane-overcast]="102 105 105" [selvane-altsky]="204 219 245")
declare -A below=([selvane]="0 66 179" [selvane-overcast]="51 51 77" [selvane-altsky]="0 66 179")

# One world for all three, in which the far sea is in sight from the fixed view under water.
export SELVANE_SEED=7
for program in selvane selvane-overcast selvane-altsky; do
    note "$program: fog and clear colours"
    start_program "$program" "$dir" "$program"
    win=$(find_window "$program")
    wait_drawn "$win" "$TMP/$program-first.png"
    focus "$win"
    # Camera 1 is under water (fogBelow); camera 2 is a chase view above it (fogAbove). Where the
    # sea reaches beyond the fog's reach the picture shows the fog colour alone.
    for view in "1 below" "2 above"; do
        set -- $view
        key "$1"
        wait_frames "$win" 2
        if [[ $2 == below ]]; then want=${below[$program]} other=${above[$program]}; else want=${above[$program]} other=${below[$program]}; fi
        picture="$TMP/$program-$2.png"
        fog_shown() {
            shot "$win" "$picture"
            found=$(colour_count "$picture" "$want")
            stray=$(colour_count "$picture" "$other")
            ((found >= 300))
        }
        wait_until 20 fog_shown || true
        note "camera $1: $found pixels of ($want), $stray of ($other)"
        ((found >= 300)) || fail "$program camera $1 does not show its fog colour ($want)"
        ((stray < 50)) || fail "$program camera $1 shows the other fog colour ($other)"
    done
    key Escape
    wait_exit "$program" 10
    check_no_crash "$program"
done

note "selvane-altsky reads niebo.bmp and niebonrm.bmp, not the other sky files"
alt=$(make_folder alt niebo1.bmp dno2.bmp zagiel.bmp drewno.bmp niebo1nrm.bmp niebo.bmp)
start_program alt "$alt" "$(lone selvane-altsky)"
wait_exit alt 20
check_no_crash alt
[[ "$(exit_status alt)" == 2 ]] || fail "selvane-altsky without niebonrm.bmp: status $(exit_status alt)"
[[ "$(program_out alt)" == "Nie ma takiego pliku!" ]] || fail "standard output was '$(program_out alt)'"
grep -q 'niebonrm\.bmp' "$TMP/alt.err" || fail "standard error does not name niebonrm.bmp: '$(program_err alt)'"
[[ $(wc -l <"$TMP/alt.err") == 1 ]] || fail "more than one line on standard error: '$(program_err alt)'"

start_program plain "$alt" selvane
win=$(find_window selvane)
wait_drawn "$win" "$TMP/plain.png"
has_ended plain && fail "selvane did not keep running without niebonrm.bmp"
focus "$win"
key Escape
wait_exit plain 10
[[ "$(exit_status plain)" == 1 ]] || fail "selvane: Esc gave status $(exit_status plain)"
echo "variants: all checks passed"
