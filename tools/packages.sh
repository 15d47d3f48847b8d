# Sourced by the scripts in tools/ and the whole-program tests: makes sure the Debian packages
# they need are installed (as root it installs the missing ones; otherwise it prints the one line
# to run), and runs lintian as the package script and its test want it. The display helpers of
# tools/display.sh come with it, since nearly every script that needs packages shows a program.

# need_packages PACKAGE...: returns when all are installed; exits with a clear error otherwise.
need_packages() {
    local missing=() package
    for package in "$@"; do
        if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]]; then
            missing+=("$package")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing missing Debian packages: ${missing[*]}"
        if [[ -z "${SELVANE_APT_UPDATED:-}" ]]; then
            apt-get update
            export SELVANE_APT_UPDATED=1
        fi
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "error: missing Debian packages: ${missing[*]}" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
}

# The names are those of Debian 12 and 13 alike, unversioned where Debian has them.
# libopenal-dev brings OpenAL Soft (libopenal1), through which the programs play their sound;
# libpng-dev the PNG writer of the screenshots.
BUILD_PACKAGES=(cmake ninja-build g++ libglut-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libpng-dev
    libgtest-dev libbenchmark-dev libopenal-dev)
# xprop and xwininfo (x11-utils) read the window's properties and place; openbox and wmctrl are
# a real window manager and a client that lists its windows, as a task bar does.
DISPLAY_PACKAGES=(xvfb xdotool x11-apps x11-utils imagemagick openbox wmctrl)
# What the whole-program tests use besides the display: python3 with its whole standard library
# (python3-minimal lacks resource, which os.wait4 needs), the locale sources from which a
# test makes the locales it runs under, xmodmap (x11-xserver-utils), setxkbmap (x11-xkb-utils)
# and the layouts (xkb-data) with which a test changes the keyboard mid-hold, and the
# screensaver daemon the program runs under as a hack (xscreensaver-gl has the tool that picks
# the GL visual of the daemon's window).
TEST_PACKAGES=(python3 locales x11-xserver-utils x11-xkb-utils xkb-data xscreensaver xscreensaver-gl)
# libclang-rt-dev is the fuzzer's runtime of the release's own clang, whichever version that is.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# Making the Debian package (dpkg-shlibdeps works out its dependencies) and checking it: lintian,
# the desktop entries' and software-centre entry's checkers, the manual page's, and git, which
# dates the package and clones the sources for the reproducibility check. CPack's dependency
# search runs file, which a minimal Debian 14 has no package pulling in.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream appstream-compose mandoc git file)

# run_lintian OPTION... PACKAGE: lintian as the package script and the package test run it. A
# lintian that passes on AppStream's verdict (Debian 13's) would fail the software-centre entry
# for its missing homepage alone (the project has no web site); the suite checks that entry with
# AppStream itself, accepting that warning only, so that verdict is left out here.
run_lintian() {
    local options=()
    if lintian-explain-tags appstream-metadata-validation-failed >/dev/null 2>&1; then
        options=(--suppress-tags appstream-metadata-validation-failed)
    fi
    lintian "${options[@]}" "$@"
}

source "$(dirname "${BASH_SOURCE[0]}")/display.sh"
