# Sourced by the scripts in tools/ and the whole-program tests: makes sure the Debian packages
# they need are installed (as root it installs the missing ones; otherwise it prints the one line
# to run), and finds or starts a display.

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
DISPLAY_PACKAGES=(xvfb xdotool x11-apps imagemagick openbox wmctrl)
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Making the Debian package (dpkg-shlibdeps works out its dependencies) and checking it.
PACKAGE_PACKAGES=(dpkg-dev lintian)

# display_usable: whether DISPLAY names a display to draw on. A local one counts when its socket
# exists; a remote one (ssh -X) is taken on trust.
display_usable() {
    [[ -n "${DISPLAY:-}" ]] || return 1
    if [[ $DISPLAY =~ ^(unix)?:([0-9]+) ]]; then
        [[ -S /tmp/.X11-unix/X${BASH_REMATCH[2]} ]]
    fi
}

# start_xvfb SCREEN LOG [XVFB-OPTION...]: starts a virtual display of SCREEN (WxHxDEPTH) on the
# first free display number, its output in LOG, and points DISPLAY at it; XVFB_PID is its
# process. Exits with the log when it does not start.
start_xvfb() {
    local screen=$1 log=$2 number_file
    shift 2
    number_file=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp "$@" 3>"$number_file" >"$log" 2>&1 &
    XVFB_PID=$!
    local _
    for _ in $(seq 300); do
        grep -q '^[0-9]' "$number_file" && break
        sleep 0.1
    done
    if ! grep -q '^[0-9]' "$number_file"; then
        rm -f "$number_file"
        echo "error: Xvfb did not start: $(cat "$log")" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$number_file")"
    rm -f "$number_file"
}
