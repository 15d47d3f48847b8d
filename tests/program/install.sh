# The programs installed into a prefix, as a user installs them: --help and --version without a
# display; each program started from an empty folder, also after the prefix has been moved;
# an image in the working folder used instead of the installed one, a bad one refused and not
# replaced; a missing image named in every place looked in. Then the Debian package: built,
# its files in place, and lintian's verdict where lintian is installed.
source "$(dirname "$0")/lib.sh"

cmake --install "$BUILD" --prefix "$TMP/prefix" >"$TMP/install.log" || fail "install: $(cat "$TMP/install.log")"
# Moved after the install: the programs find their images from where they are now.
mv "$TMP/prefix" "$TMP/moved"
PREFIX=$(cd "$TMP/moved" && pwd -P)
PROGRAMS=(selvane selvane-overcast selvane-altsky)

note "the files are in place"
for file in bin/selvane bin/selvane-overcast bin/selvane-altsky "${IMAGES[@]/#/share/selvane/}" \
    share/doc/selvane/README.md share/doc/selvane/copyright share/man/man6/selvane.6.gz \
    share/man/man6/selvane-overcast.6.gz share/man/man6/selvane-altsky.6.gz \
    share/applications/selvane.desktop share/applications/selvane-overcast.desktop \
    share/applications/selvane-altsky.desktop share/icons/hicolor/64x64/apps/selvane.png; do
    [[ -e "$PREFIX/$file" ]] || fail "not installed: $file"
done
gzip -dc "$PREFIX/share/man/man6/selvane-altsky.6.gz" | grep -q '^\.TH SELVANE 6' ||
    fail "the manual page of selvane-altsky does not lead to the page"

for program in selvane selvane-overcast selvane-altsky; do
    [[ "$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/$program.desktop")" == "$program" ]] ||
        fail "the desktop entry of $program does not start it"
done

note "--help, -h and --version answer without a display"
mkdir -p "$TMP/empty"
empty=$(cd "$TMP/empty" && pwd -P)
for option in --help -h --version; do
    (cd "$empty" && with_user_locale env -u DISPLAY "$PREFIX/bin/selvane" "$option" \
        >"$TMP/info.out" 2>"$TMP/info.err") ||
        fail "selvane $option: status $?"
    [[ ! -s "$TMP/info.err" ]] || fail "selvane $option wrote on standard error: $(cat "$TMP/info.err")"
    if [[ $option == --version ]]; then
        grep -qx 'selvane [0-9][0-9.]*' "$TMP/info.out" || fail "--version printed: $(cat "$TMP/info.out")"
    else
        for part in "Usage: selvane" Esc F1 dno2.bmp "$PREFIX/share/selvane" SELVANE_SEED -geometry "Exit status"; do
            grep -qF -- "$part" "$TMP/info.out" || fail "selvane $option does not mention '$part'"
        done
    fi
done

start_display

note "each installed program opens and draws from an empty folder; Esc gives status 1"
# Side by side, so that no window hides another's picture.
declare -A place=([selvane]=+0+0 [selvane-overcast]=+640+0 [selvane-altsky]=+0+500)
for program in "${PROGRAMS[@]}"; do
    start_program "$program" "$empty" "$PREFIX/bin/$program" "$program" -geometry "${place[$program]}"
done
for program in "${PROGRAMS[@]}"; do
    win=$(find_window "$program")
    wait_drawn "$win" "$TMP/$program.png"
    focus "$win"
    key Escape
    wait_exit "$program" 20
    check_no_crash "$program"
    [[ "$(exit_status "$program")" == 1 ]] || fail "$program: Esc gave status $(exit_status "$program"): $(program_err "$program")"
    [[ -z "$(program_out "$program")$(program_err "$program")" ]] ||
        fail "$program printed: '$(program_out "$program")' '$(program_err "$program")'"
done

note "an image in the working folder is used; a bad one is refused, not replaced"
# An 8-bit sky dome loads black and says which file it read: the working folder's.
own=$TMP/own
mkdir -p "$own"
{
    printf 'BM\x46\x04\x00\x00\x00\x00\x00\x00\x36\x04\x00\x00\x28\x00\x00\x00'
    printf '\x04\x00\x00\x00\x04\x00\x00\x00\x01\x00\x08\x00\x00\x00\x00\x00'
    head -c 20 /dev/zero
    head -c 1040 /dev/zero
} >"$own/niebo1nrm.bmp"
start_program own "$own" "$PREFIX/bin/selvane"
win=$(find_window selvane)
wait_drawn "$win" "$TMP/own.png"
focus "$win"
key Escape
wait_exit own 20
check_no_crash own
[[ "$(exit_status own)" == 1 ]] || fail "with its own sky dome: status $(exit_status own)"
grep -q '^selvane: "niebo1nrm.bmp" has 8 bits per pixel.*loads black$' "$TMP/own.err" ||
    fail "the working folder's niebo1nrm.bmp was not the one read: '$(program_err own)'"
printf 'PK not a bitmap' >"$own/niebo1nrm.bmp"
start_program bad "$own" "$PREFIX/bin/selvane"
wait_exit bad 20
check_no_crash bad
[[ "$(exit_status bad)" == 2 ]] || fail "a bad niebo1nrm.bmp gave status $(exit_status bad)"
[[ "$(program_err bad)" == 'selvane: cannot load "niebo1nrm.bmp": not a bitmap'* ]] ||
    fail "a bad niebo1nrm.bmp: '$(program_err bad)'"

note "an image in neither place: the message, status 2, both places named"
rm "$PREFIX/share/selvane/dno2.bmp"
start_program missing "$empty" "$PREFIX/bin/selvane"
wait_exit missing 20
check_no_crash missing
[[ "$(exit_status missing)" == 2 ]] || fail "a missing dno2.bmp gave status $(exit_status missing)"
[[ "$(program_out missing)" == "Nie ma takiego pliku!" ]] || fail "standard output '$(program_out missing)'"
want="selvane: cannot open \"dno2.bmp\": No such file or directory (looked in the working folder $empty and in $PREFIX/share/selvane)"
[[ "$(program_err missing)" == "$want" ]] || fail "standard error '$(program_err missing)', not '$want'"

note "the Debian package"
command -v dpkg-shlibdeps >/dev/null ||
    fail "dpkg-shlibdeps is missing (dpkg-dev, which the test command installs)"
(cd "$BUILD" && cpack -G DEB -B "$TMP/package") >"$TMP/cpack.log" 2>&1 || fail "cpack: $(cat "$TMP/cpack.log")"
deb=$(echo "$TMP"/package/selvane_*_*.deb)
[[ -f $deb ]] || fail "no selvane_<version>_<arch>.deb: $(ls "$TMP/package")"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' >"$TMP/deb.files"
for file in usr/bin/selvane usr/bin/selvane-overcast usr/bin/selvane-altsky "${IMAGES[@]/#/usr/share/selvane/}" \
    usr/share/doc/selvane/copyright usr/share/doc/selvane/changelog.gz usr/share/man/man6/selvane.6.gz \
    usr/share/applications/selvane.desktop usr/share/icons/hicolor/64x64/apps/selvane.png; do
    grep -qx "$file" "$TMP/deb.files" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libglut libglu libopengl0; do
    [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$TMP/lintian.log" 2>&1 || fail "lintian: $(cat "$TMP/lintian.log")"
    note "lintian: no errors; $(grep -c '^W:' "$TMP/lintian.log" || true) warnings"
else
    note "lintian is not installed; the package was not checked with it"
fi
echo "install: all checks passed"
