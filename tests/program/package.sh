# The Debian package as tools/package.sh makes it, from two clones of the sources in different
# folders: the same bytes from both, file times the last commit's; Debian's layout for games and
# Section games, every file where that layout puts it; lintian with all its checks, tags and
# experimental ones says nothing; the desktop entries, software-centre entry and manual page pass
# their checkers; the programs are hardened as Debian's (and so is the build under test); the
# packaged programs, unpacked into a folder of their own, find their images there and draw. The
# clone's own build/install_manifest.txt stays as it was. cpack -G DEB in an ordinary build (the
# default layout) makes a package lintian accepts too, and leaves that build's manifest alone.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/metadata.sh"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
APPSTREAM_ID=example.c_seed_64ae3d31.selvane

note "two clones in different folders make the same package"
one=$TMP/one/selvane
two=$TMP/another/much/longer/folder/selvane-two
mkdir -p "$one" "$(dirname "$two")"
# The sources as they are now, uncommitted changes too, committed in a clone of their own at the
# time of the checkout's last commit.
if git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    when=$(git -C "$SOURCE" log -1 --format=%ct)
    git -C "$SOURCE" ls-files -z --cached --others --exclude-standard |
        tar -C "$SOURCE" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$one" -xf -
else
    when=$(date +%s)
    tar -C "$SOURCE" --exclude='./build*' -cf - . | tar -C "$one" -xf -
fi
(
    cd "$one"
    git init -q
    git add -A
    GIT_AUTHOR_DATE="@$when" GIT_COMMITTER_DATE="@$when" \
        git -c user.name=selvane -c user.email=selvane@example.invalid commit -qm sources
) || fail "could not commit the sources in $one"
git clone -q "$one" "$two" || fail "could not clone $one"
# A manifest of the user's own install, which the package script must leave alone.
mkdir -p "$two/build"
echo /home/ann/.local/bin/selvane >"$two/build/install_manifest.txt"
manifest_before=$(md5sum <"$two/build/install_manifest.txt")

# Side by side, each on a few cores. At normal priority: on a machine busy with other work a
# lower one leaves them hardly any time at all.
for clone in "$one" "$two"; do
    (cd "$TMP" && exec env -u SOURCE_DATE_EPOCH CMAKE_BUILD_PARALLEL_LEVEL=3 \
        bash "$clone/tools/package.sh") >"$clone.log" 2>&1 &
    remember $!
    echo $! >"$clone.pid"
done
for clone in "$one" "$two"; do
    wait "$(cat "$clone.pid")" || fail "tools/package.sh in $clone: $(tail -n 40 "$clone.log")"
done
deb=$(echo "$one"/build/selvane_*_*.deb)
other=$(echo "$two"/build/selvane_*_*.deb)
[[ -f $deb && -f $other ]] || fail "no selvane_<version>_<arch>.deb: $(ls "$one/build" "$two/build")"
[[ "$(md5sum <"$two/build/install_manifest.txt")" == "$manifest_before" ]] ||
    fail "tools/package.sh changed build/install_manifest.txt"
if ! cmp "$deb" "$other"; then
    for member in control.tar data.tar; do
        dpkg-deb --"${member%.tar}"-tarfile "$deb" | tar -tv --full-time >"$TMP/one.$member" 2>/dev/null || true
        dpkg-deb --"${member%.tar}"-tarfile "$other" | tar -tv --full-time >"$TMP/two.$member" 2>/dev/null || true
    done
    mkdir -p "$TMP/x1" "$TMP/x2"
    dpkg-deb -R "$deb" "$TMP/x1"
    dpkg-deb -R "$other" "$TMP/x2"
    fail "the two packages differ: $(diff "$TMP/one.data.tar" "$TMP/two.data.tar"; diff -rq "$TMP/x1" "$TMP/x2")"
fi
times=$(TZ=UTC dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{print $4, $5}' | sort -u)
[[ $times == "$(TZ=UTC date -d "@$when" '+%F %T')" ]] ||
    fail "the package's file times are not the last commit's ($(TZ=UTC date -d "@$when")): $times"

note "Debian's layout for games, Section games, and nothing else in the package"
[[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "Section: $(dpkg-deb -f "$deb" Section)"
expected=(usr/games/selvane usr/games/selvane-overcast usr/games/selvane-altsky
    "${IMAGES[@]/#/usr/share/games/selvane/}" usr/share/doc/selvane/README.md
    usr/share/doc/selvane/changelog.gz usr/share/doc/selvane/copyright usr/share/man/man6/selvane.6.gz
    usr/share/man/man6/selvane-overcast.6.gz usr/share/man/man6/selvane-altsky.6.gz
    usr/share/applications/selvane.desktop usr/share/applications/selvane-overcast.desktop
    usr/share/applications/selvane-altsky.desktop "usr/share/metainfo/$APPSTREAM_ID.metainfo.xml"
    usr/share/xscreensaver/config/selvane.xml usr/share/applications/screensavers/selvane.desktop)
dpkg-deb -c "$deb" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | sort >"$TMP/deb.files"
printf '%s\n' "${expected[@]}" | sort >"$TMP/expected"
grep -v '^usr/share/icons/' "$TMP/deb.files" | diff "$TMP/expected" - >"$TMP/layout.diff" ||
    fail "the package's files differ from the layout (< missing, > extra): $(cat "$TMP/layout.diff")"
for size in 48 64 128 256; do
    grep -qx "usr/share/icons/hicolor/${size}x$size/apps/selvane.png" "$TMP/deb.files" || fail "no $size-pixel icon"
done
! grep '^usr/share/icons/' "$TMP/deb.files" | grep -vE '^usr/share/icons/hicolor/([0-9]+)x\1/apps/selvane\.png$' ||
    fail "an icon outside the theme's size folders"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libglut libglu libopengl0 libopenal1; do
    [[ $depends == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
# The screensaver's settings serve xscreensaver where it is installed; the package never needs it.
[[ "$(dpkg-deb -f "$deb" Suggests)" == *xscreensaver* && $depends != *xscreensaver* ]] ||
    fail "xscreensaver is not suggested, or depended on: Suggests $(dpkg-deb -f "$deb" Suggests)"

note "lintian, with every check, tag and experimental tag, has nothing to say"
# (but for AppStream's verdict on the software-centre entry where lintian passes it on: see
# run_lintian; check_metadata below takes it from AppStream itself).
run_lintian --pedantic -I -E --display-experimental "$deb" >"$TMP/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$TMP/lintian.log")"
! grep -E '^[A-Z]: ' "$TMP/lintian.log" || fail "lintian's tags are above"

note "cpack -G DEB in an ordinary build: the default layout, not a game's section, lintian clean"
# The first clone's package build, configured again with the default layout and prefix (only
# what names a folder is built again), with a manifest of the user's own install from it.
# Debian's Section games is for programs in /usr/games; that manifest must stay as it was.
plain=$one/build-deb
echo /home/ann/.local/bin/selvane >"$plain/install_manifest.txt"
touch -d @"$when" "$plain/install_manifest.txt"
plain_manifest=$(stat -c %Y "$plain/install_manifest.txt")$(md5sum <"$plain/install_manifest.txt")
rm -f "$plain"/selvane_*.deb
(cmake -S "$one" -B "$plain" -DCMAKE_INSTALL_PREFIX=/usr/local -DCMAKE_INSTALL_BINDIR=bin \
    -DCMAKE_INSTALL_DATADIR=share && cmake --build "$plain" && cd "$plain" && cpack -G DEB) \
    >"$TMP/plain.log" 2>&1 || fail "cpack in an ordinary build: $(tail -n 40 "$TMP/plain.log")"
ordinary=$(echo "$plain"/selvane_*_*.deb)
[[ -f $ordinary ]] || fail "cpack made no selvane_<version>_<arch>.deb in $plain: $(ls "$plain")"
[[ "$(dpkg-deb -f "$ordinary" Section)" == x11 ]] || fail "Section: $(dpkg-deb -f "$ordinary" Section)"
dpkg-deb -c "$ordinary" | grep -v '^d' | awk '{print $6}' | sed 's|^\./||' | sort >"$TMP/ordinary.files"
for file in usr/bin/selvane usr/bin/selvane-overcast usr/bin/selvane-altsky "${IMAGES[@]/#/usr/share/selvane/}"; do
    grep -qx "$file" "$TMP/ordinary.files" || fail "the ordinary build's package lacks $file"
done
! grep -E '^usr/(games|share/games|local)/' "$TMP/ordinary.files" || fail "files outside the default layout"
run_lintian --pedantic -I -E --display-experimental "$ordinary" >"$TMP/ordinary-lintian.log" 2>&1 ||
    fail "lintian on the ordinary build's package: $(cat "$TMP/ordinary-lintian.log")"
! grep -E '^[A-Z]: ' "$TMP/ordinary-lintian.log" || fail "lintian's tags on the ordinary build's package are above"
[[ "$(stat -c %Y "$plain/install_manifest.txt")$(md5sum <"$plain/install_manifest.txt")" == "$plain_manifest" ]] ||
    fail "cpack changed the build's install_manifest.txt: $(cat "$plain/install_manifest.txt")"
[[ ! -e $plain/install_folders.txt ]] || fail "cpack left an install_folders.txt in the build"
# CMake wraps a warning's lines.
tr -s ' \n' '  ' <"$TMP/plain.log" | grep -q "configured for /usr/local, the package installs under /usr:" ||
    fail "cpack did not warn that the documents name /usr/local: $(cat "$TMP/plain.log")"

note "the packaged files pass their checkers; the manual page names the games data folder"
root=$TMP/root
dpkg-deb -x "$deb" "$root"
check_metadata "$root" /usr
gzip -dc "$root/usr/share/man/man6/selvane.6.gz" >"$TMP/selvane.6"
for line in '.I /usr/share/games/selvane' '.I share/games/selvane' '.I games'; do
    grep -qxF "$line" "$TMP/selvane.6" || fail "the manual page lacks '$line'"
done

note "the packaged programs and the build under test are hardened"
# Each program: relocation tables read-only after start, all symbols bound then, the stack
# protector in, and fortified library calls.
for program in "$root"/usr/games/* "$BUILD"/selvane "$BUILD"/selvane-overcast "$BUILD"/selvane-altsky; do
    readelf -lW "$program" | grep -q GNU_RELRO || fail "$program: no RELRO segment"
    readelf -dW "$program" | grep -qE 'FLAGS.*(BIND_NOW| NOW)' || fail "$program: not bound at start"
    readelf --dyn-syms -W "$program" >"$TMP/symbols"
    grep -q ' __stack_chk_fail' "$TMP/symbols" || fail "$program: no stack protector"
    grep -qE ' __[a-z0-9_]+_chk(@| |$)' <(grep -v __stack_chk_fail "$TMP/symbols") ||
        fail "$program: no fortified calls"
done

note "the unpacked programs find their images in their own tree and draw"
mkdir -p "$TMP/empty"
empty=$(cd "$TMP/empty" && pwd -P)
games=$(cd "$root/usr/games" && pwd -P)
(cd "$empty" && "$games/selvane" --help >"$TMP/help.out") || fail "selvane --help: status $?"
grep -qF "$(cd "$root/usr/share/games/selvane" && pwd -P)" "$TMP/help.out" ||
    fail "--help does not name the unpacked data folder: $(cat "$TMP/help.out")"
start_display
check_programs_draw "$games" "$empty"
echo "package: all checks passed"
