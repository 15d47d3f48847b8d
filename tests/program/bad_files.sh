# Bad image files in the working folder, as a user might leave them there: for each file the
# programs read and each kind of damage, the program either stops with its message and status
# 2, or runs (an unconverted image loads black; a top-down one loads as it should). Never a
# crash, never a sanitizer report.
source "$(dirname "$0")/lib.sh"
start_display

# bytes VALUE WIDTH: VALUE as WIDTH little-endian bytes (two's complement for negatives).
bytes() {
    local v=$(($1 & 0xFFFFFFFF)) i out=""
    for ((i = 0; i < $2; i++)); do
        out+=$(printf '\\x%02x' $(((v >> (8 * i)) & 255)))
    done
    printf "$out"
}

# bitmap FILE WIDTH HEIGHT BITS COMPRESSION SIZEIMAGE OFFBITS PIXELBYTES [TYPE]: writes a bitmap
# with a 40-byte info header, a zeroed colour table up to OFFBITS and PIXELBYTES of pixel data.
bitmap() {
    local file=$1 width=$2 height=$3 bits=$4 compression=$5 sizeimage=$6 offbits=$7 pixels=$8 type=${9:-BM}
    {
        printf '%s' "$type"
        bytes $((offbits + pixels)) 4
        bytes 0 4
        bytes "$offbits" 4
        bytes 40 4
        bytes "$width" 4
        bytes "$height" 4
        bytes 1 2
        bytes "$bits" 2
        bytes "$compression" 4
        bytes "$sizeimage" 4
        bytes 2835 4
        bytes 2835 4
        bytes 0 8
        if ((offbits > 54)); then head -c $((offbits - 54)) /dev/zero; fi
        head -c "$pixels" /dev/urandom
    } >"$file"
}

# damage KIND FILE: replaces the image file with one of the given kind (a 4 x 4 picture at heart).
damage() {
    local kind=$1 file=$2
    case $kind in
        missing) rm -f "$file" ;;
        empty) : >"$file" ;;
        not-bm) bitmap "$file" 4 4 24 0 0 54 48 MB ;;
        short-header) bitmap "$file" 4 4 24 0 0 54 48 && truncate -s 30 "$file" ;;
        short-pixels) bitmap "$file" 4 4 24 0 0 54 48 && truncate -s 80 "$file" ;;
        tiny-offbits) bitmap "$file" 4 4 24 0 0 26 48 ;;
        offbits-below-header) bitmap "$file" 4 4 24 0 0 6 48 ;;
        zero-width) bitmap "$file" 0 4 24 0 0 54 48 ;;
        zero-height) bitmap "$file" 4 0 24 0 0 54 48 ;;
        negative-width) bitmap "$file" -4 4 24 0 0 54 48 ;;
        huge) bitmap "$file" 100000 100000 24 0 0 54 48 ;;
        overflowing) bitmap "$file" 2147483647 2147483647 24 0 0 54 48 ;;
        huge-sizeimage) bitmap "$file" 4 4 24 0 4294967295 54 48 ;;
        small-sizeimage) bitmap "$file" 4 4 24 0 12 54 48 ;;
        8-bit) bitmap "$file" 4 4 8 0 0 1078 16 ;;
        compressed) bitmap "$file" 4 4 8 1 16 1078 16 ;;
        32-bit) bitmap "$file" 4 4 32 0 0 54 64 ;;
        top-down) bitmap "$file" 4 -4 24 0 0 54 48 ;;
        *) fail "unknown kind $kind" ;;
    esac
}

# Outcomes: stop = message, status 2; run = the window draws and Esc gives status 1, with one
# warning line for an image that loads black.
STOPS=(missing empty not-bm short-header short-pixels tiny-offbits offbits-below-header zero-width
    zero-height negative-width huge overflowing huge-sizeimage small-sizeimage)
RUNS=(8-bit compressed 32-bit top-down)

# try PROGRAM FILE KIND OUTCOME
try() {
    local program=$1 file=$2 kind=$3 outcome=$4 tag="case"
    local dir
    dir=$(make_folder "$program-$file-$kind")
    damage "$kind" "$dir/$file"
    # A copy of the program with no images beside it: a file missing here is missing everywhere.
    start_program "$tag" "$dir" "$(lone "$program")"
    if [[ $outcome == stop ]]; then
        wait_exit "$tag" 30
        check_no_crash "$tag"
        [[ "$(exit_status "$tag")" == 2 ]] || fail "$program, $file $kind: status $(exit_status "$tag"), not 2"
        local want=""
        [[ $kind == missing ]] && want="Nie ma takiego pliku!"
        [[ "$(program_out "$tag")" == "$want" ]] || fail "$program, $file $kind: standard output '$(program_out "$tag")'"
        [[ $(wc -l <"$TMP/$tag.err") == 1 ]] && grep -qF "$file" "$TMP/$tag.err" ||
            fail "$program, $file $kind: standard error should be one line naming $file: '$(program_err "$tag")'"
    else
        local win
        win=$(find_window "$program")
        wait_drawn "$win" "$TMP/case.png"
        check_no_crash "$tag"
        has_ended "$tag" && fail "$program, $file $kind: ended with status $(exit_status "$tag")"
        focus "$win"
        key Escape
        wait_exit "$tag" 20
        check_no_crash "$tag"
        [[ "$(exit_status "$tag")" == 1 ]] || fail "$program, $file $kind: Esc gave status $(exit_status "$tag")"
        # A top-down image is read as it is; the others load black and say so once.
        if [[ $kind == top-down ]]; then
            [[ ! -s "$TMP/$tag.err" ]] || fail "$program, $file $kind: standard error '$(program_err "$tag")'"
        else
            [[ $(wc -l <"$TMP/$tag.err") == 1 ]] && grep -F "$file" "$TMP/$tag.err" | grep -qF "loads black" ||
                fail "$program, $file $kind: standard error should be one line saying $file loads black: '$(program_err "$tag")'"
        fi
    fi
    rm -rf "$dir"
}

cases=0
for file in niebo1.bmp dno2.bmp zagiel.bmp drewno.bmp niebo1nrm.bmp; do
    for kind in "${STOPS[@]}"; do try selvane "$file" "$kind" stop; cases=$((cases + 1)); done
    for kind in "${RUNS[@]}"; do try selvane "$file" "$kind" run; cases=$((cases + 1)); done
    note "$file: ${#STOPS[@]} kinds stop, ${#RUNS[@]} run"
done
# The alternate sky's own files, sampled.
for file in niebo.bmp niebonrm.bmp; do
    for kind in missing not-bm short-pixels huge; do try selvane-altsky "$file" "$kind" stop; cases=$((cases + 1)); done
    try selvane-altsky "$file" 8-bit run
    cases=$((cases + 1))
    note "$file (selvane-altsky): sampled"
done
echo "bad files: all $cases cases passed"
