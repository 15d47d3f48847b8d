# The programs installed into a prefix, as a user installs them: every file where the layout
# puts it and nothing else, the desktop entries, the software-centre entry and the manual page
# as their checkers see them; --help and --version without a display; each program started
# from an empty folder, also after the prefix has been moved; an image in the working folder
# used instead of the installed one, a bad one refused and not replaced; a missing image named
# in every place looked in. Then the uninstall: what the install put in place goes, and the
# folders it made; what was there before stays. The build folder's own install manifest, the
# user's, is never touched. (The Debian package is package.sh's.)
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/metadata.sh"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
APPSTREAM_ID=example.c_seed_64ae3d31.selvane

# The user's manifest, as it was: the test's installs write their own (install_manifest_selvane.txt).
user_manifest() {
    local file
    for file in "$BUILD/install_manifest.txt" "$BUILD/install_folders.txt"; do
        if [[ -e $file ]]; then echo "$file $(stat -c %Y "$file") $(md5sum <"$file")"; else echo "$file none"; fi
    done
}
manifest_before=$(user_manifest)
# install PREFIX: installs the build as `cmake --install` does, into PREFIX.
install_into() {
    cmake --install "$BUILD" --prefix "$1" --component selvane >"$TMP/install.log" 2>&1 ||
        fail "install: $(cat "$TMP/install.log")"
}
# uninstall: removes the last install, as the uninstall target does with the user's manifest.
uninstall() {
    cmake -DSELVANE_MANIFEST="$BUILD/install_manifest_selvane.txt" -P "$SOURCE/packaging/uninstall.cmake" \
        >"$TMP/uninstall.log" 2>&1 || fail "uninstall: $(cat "$TMP/uninstall.log")"
}
forget_installs() { rm -f "$BUILD/install_manifest_selvane.txt" "$BUILD/install_folders_selvane.txt"; }
trap 'forget_installs; cleanup' EXIT

install_into "$TMP/prefix"
# Moved after the install: the programs find their images from where they are now.
mv "$TMP/prefix" "$TMP/moved"
PREFIX=$(cd "$TMP/moved" && pwd -P)

note "every file is where the default layout puts it, and nothing else is installed"
expected=(bin/selvane bin/selvane-overcast bin/selvane-altsky "${IMAGES[@]/#/share/selvane/}"
    share/doc/selvane/README.md share/doc/selvane/changelog.gz share/doc/selvane/copyright
    share/man/man6/selvane.6.gz share/man/man6/selvane-overcast.6.gz share/man/man6/selvane-altsky.6.gz
    share/applications/selvane.desktop share/applications/selvane-overcast.desktop
    share/applications/selvane-altsky.desktop "share/metainfo/$APPSTREAM_ID.metainfo.xml"
    share/xscreensaver/config/selvane.xml share/applications/screensavers/selvane.desktop)
# The icons: the four sizes of the theme, each under its size's folder.
(cd "$PREFIX" && find . ! -type d | sed 's|^\./||' | sort) >"$TMP/installed"
printf '%s\n' "${expected[@]}" | sort >"$TMP/expected"
grep -v '^share/icons/' "$TMP/installed" | diff "$TMP/expected" - >"$TMP/layout.diff" ||
    fail "installed files differ from the layout (< missing, > extra): $(cat "$TMP/layout.diff")"
for size in 48 64 128 256; do
    grep -qx "share/icons/hicolor/${size}x$size/apps/selvane.png" "$TMP/installed" || fail "no $size-pixel icon"
done
! grep '^share/icons/' "$TMP/installed" | grep -vE '^share/icons/hicolor/([0-9]+)x\1/apps/selvane\.png$' ||
    fail "an icon outside the theme's size folders"
sort "$BUILD/install_manifest_selvane.txt" | sed "s|^$TMP/prefix/||" | diff "$TMP/installed" - >/dev/null ||
    fail "the install's manifest does not list exactly the installed files"
gzip -dc "$PREFIX/share/man/man6/selvane-altsky.6.gz" | grep -q '^\.TH SELVANE 6' ||
    fail "the manual page of selvane-altsky does not lead to the page"
for doc in "$PREFIX"/share/doc/selvane/*; do
    [[ $doc == *.gz || $(stat -c %s "$doc") -le 4096 ]] || fail "$doc is over 4 kB and not compressed"
done

for program in selvane selvane-overcast selvane-altsky; do
    [[ "$(sed -n 's/^Exec=//p' "$PREFIX/share/applications/$program.desktop")" == "$program" ]] ||
        fail "the desktop entry of $program does not start it"
done

note "the desktop entries, the software-centre entry and the manual page pass their checkers"
check_metadata "$PREFIX" /
# The configured prefix's data folder, and the same relative to any prefix.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")
gzip -dc "$PREFIX/share/man/man6/selvane.6.gz" >"$TMP/selvane.6"
grep -qxF ".I ${configured%/}/share/selvane" "$TMP/selvane.6" && grep -qx '\.I share/selvane' "$TMP/selvane.6" ||
    fail "the manual page does not name the data folder: $(grep -n -A4 'installed$' "$TMP/selvane.6")"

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
check_programs_draw "$PREFIX/bin" "$empty"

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

note "the uninstall removes what the install put in place, and the folders it made"
# A prefix that exists already, with a folder the install also uses and a file of the user's.
home=$TMP/home/.local
mkdir -p "$home/share/applications" "$home/bin"
echo '[Desktop Entry]' >"$home/share/applications/other.desktop"
(cd "$TMP/home" && find . | sort) >"$TMP/before"
# Installed twice, as after an update: the folders the first install made still go.
install_into "$home"
install_into "$home"
[[ -x $home/bin/selvane ]] || fail "not installed into $home"
uninstall
(cd "$TMP/home" && find . | sort) | diff "$TMP/before" - >"$TMP/left.diff" ||
    fail "after the uninstall the prefix differs from before (< gone, > left): $(cat "$TMP/left.diff")"
# A file of the user's in a folder the install made keeps that folder, and only it.
install_into "$home"
echo mine >"$home/share/selvane/mine.bmp"
uninstall
[[ -f $home/share/selvane/mine.bmp ]] || fail "the uninstall removed a file the install did not make"
[[ -z "$(find "$home/share/selvane" ! -name mine.bmp ! -type d)" && ! -e $home/share/metainfo ]] ||
    fail "the uninstall left files or folders: $(find "$home")"
# The build's uninstall target runs the same script on the user's manifest.
ninja -C "$BUILD" -t commands uninstall | grep -q "SELVANE_MANIFEST=$BUILD/install_manifest.txt .*uninstall.cmake" ||
    fail "the uninstall target does not remove the last install: $(ninja -C "$BUILD" -t commands uninstall)"

[[ "$(user_manifest)" == "$manifest_before" ]] || fail "the build's install manifest was touched"
echo "install: all checks passed"
