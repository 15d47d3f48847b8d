# Sourced by run.sh, test.sh and gallery.sh: makes sure the Debian packages they need are
# installed. As root it installs the missing ones; otherwise it prints the one line to run.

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

BUILD_PACKAGES=(cmake ninja-build g++ freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libx11-dev libgtest-dev
    libbenchmark-dev)
DISPLAY_PACKAGES=(xvfb xdotool x11-apps imagemagick)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
