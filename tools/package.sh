#!/usr/bin/env bash
# Makes the Debian package build/selvane_<version>_<arch>.deb: the three programs in /usr/games,
# their images in /usr/share/games/selvane, the manual page, the desktop entries, the icon, the
# software-centre entry and the documents. It is built in its own folder, build-deb/, in Debian's
# layout for games and with Debian's hardening flags, so the default build (build/) and its
# install manifest stay as they are. The same commit gives the same package, byte for byte, in
# any folder: file times are the last commit's (or SOURCE_DATE_EPOCH's, when set). Its
# dependencies are worked out from the libraries the programs link; lintian checks it when
# lintian is installed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/packages.sh"
# dpkg-shlibdeps and file work out the dependencies.
need_packages "${BUILD_PACKAGES[@]}" dpkg-dev file

cd "$repo"
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    if ! SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct 2>/dev/null); then
        echo "error: not a git checkout; set SOURCE_DATE_EPOCH to the sources' time" >&2
        exit 1
    fi
fi
export SOURCE_DATE_EPOCH
cmake --preset deb >/dev/null
cmake --build --preset deb
rm -f build-deb/selvane_*.deb
cpack --preset deb
made=$(echo build-deb/selvane_*.deb)
mkdir -p build
deb=build/${made#build-deb/}
cp "$made" "$deb"
if command -v lintian >/dev/null; then
    run_lintian --fail-on error,warning "$deb"
fi
echo
echo "Made $deb. Install it with: sudo apt-get install ./$deb"
