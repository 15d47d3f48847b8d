#!/usr/bin/env bash
# Makes the Debian package build/selvane_<version>_<arch>.deb from the default build: the three
# programs, their images, the manual page, the desktop entries and the documents. Its
# dependencies are worked out from the libraries the programs link. Checks it with lintian
# when lintian is installed.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/tools/packages.sh"
need_packages "${BUILD_PACKAGES[@]}" dpkg-dev

cd "$repo"
cmake --preset default >/dev/null
cmake --build --preset installable
rm -f build/selvane_*.deb
cpack --preset deb
deb=$(echo build/selvane_*.deb)
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb"
fi
echo
echo "Made $deb. Install it with: sudo apt-get install ./$deb"
