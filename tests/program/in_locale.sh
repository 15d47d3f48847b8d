# Runs a whole-program test in a user's locale, the test script and the programs alike:
#   in_locale.sh BUILD-FOLDER LOCALE SCRIPT [ARGUMENT...], LOCALE such as de_DE.UTF-8.
# A locale the machine lacks is made once with localedef from the locale sources and kept in
# the build folder.
set -euo pipefail
[[ $# -ge 3 ]] || { echo "usage: $0 BUILD-FOLDER LOCALE SCRIPT [ARGUMENT...]" >&2; exit 2; }
build=$(cd "$1" && pwd)
locale=$2
script=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)

has_locale() { [[ "$(LC_ALL=$locale locale charmap 2>/dev/null)" == UTF-8 ]]; }
if ! has_locale; then
    export LOCPATH=$build/locales
    if ! has_locale; then
        # Made aside and renamed into place, so that tests starting together never read a
        # half-written locale.
        mkdir -p "$LOCPATH"
        made=$(mktemp -d "$LOCPATH/making.XXXXXX")
        localedef -i "${locale%%.*}" -f UTF-8 "$made/$locale" >"$made/log" 2>&1 || true
        mv -T "$made/$locale" "$LOCPATH/$locale" 2>/dev/null || true
        if ! has_locale; then
            echo "FAIL: cannot make the locale $locale (localedef needs the locales package):" >&2
            cat "$made/log" >&2
            rm -rf "$made"
            exit 1
        fi
        rm -rf "$made"
    fi
fi
export LC_ALL=$locale LANG=$locale
unset LANGUAGE
echo "-- in $locale: decimal point '$(locale decimal_point)'"
case $script in
    *.py) exec python3 -B "$here/$script" "$build" "$@" ;;
    *) exec bash "$here/$script" "$build" "$@" ;;
esac
