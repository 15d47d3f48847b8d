#!/usr/bin/env bash
# Proves that the README's commands work on a Debian machine that has never seen the project:
# for each release named (default both) it makes a minimal root with debootstrap, as an
# installer leaves it (the release, -updates and -security in its sources), puts a clone of
# this repository's committed HEAD in it and runs tools/run.sh, tools/test.sh and
# tools/package.sh there as root with a login's clean environment and no display. The package
# made there is then installed with apt in a second fresh root of the same release; the three
# installed programs are started from another folder on a private display and their
# screenshots checked, and the package is purged and anything it left on disk listed.
#   tools/fresh-machine.sh [bookworm] [trixie]       (as root; uncommitted changes are not tested)
# Everything runs in a private mount namespace; at the end nothing it started runs any more and
# the roots are removed (SELVANE_FRESH_KEEP=1 keeps them). Downloaded packages are kept between
# runs in /var/cache/selvane-fresh (SELVANE_FRESH_CACHE). The releases run side by side, but
# only one heavy step (build, tests, programs on the display) at a time, so that the
# timing-sensitive tests see no more load than in an ordinary run of the test command.
# Prints one summary of every step with its status, time and load average; exits non-zero when
# any step failed.
set -euo pipefail
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/fresh-machine.sh [bookworm] [trixie]"

# The mirrors this machine's own sources name; an installer writes the same.
mirror=${SELVANE_FRESH_MIRROR:-http://deb.debian.org/debian}
security_mirror=${SELVANE_FRESH_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
cache=${SELVANE_FRESH_CACHE:-/var/cache/selvane-fresh}
# Set by the run for the steps, which run as this script again (so that each can be timed out).
work=${SELVANE_FRESH_WORK:-}
sha=${SELVANE_FRESH_SHA:-}
releases=()

# The roots that this run made; each is unmounted and removed at the end.
roots() { local r; for r in "${releases[@]}"; do echo "$work/$r-build" "$work/$r-install"; done; }

# mounted_under DIR: the mount points at or under DIR.
mounted_under() { awk -v d="$1" '$5 == d || index($5, d "/") == 1 { print $5 }' /proc/self/mountinfo; }

# processes_in DIR: the processes whose root is DIR or under it.
processes_in() {
    local link pid target
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        target=$(readlink "$link" 2>/dev/null) || continue
        [[ $target == "$1" || $target == "$1"/* ]] && echo "$pid"
    done
    true
}

# stop_processes_in DIR: ends every process running in the root, by its number.
stop_processes_in() {
    local pids attempt
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        pids=$(processes_in "$1")
        [[ -z $pids ]] && return 0
        # shellcheck disable=SC2086
        if ((attempt < 5)); then
            kill $pids 2>/dev/null || true
        else
            kill -KILL $pids 2>/dev/null || true
        fi
        sleep 0.5
    done
    [[ -z "$(processes_in "$1")" ]]
}

unmount_root() {
    local point
    for point in $(mounted_under "$1" | sort -r); do umount -l "$point" 2>/dev/null || true; done
}

finish() {
    local root pid status=0
    set +e
    if ((!finished)); then
        # Stopped early: the lines of work and the steps they run stop first.
        for pid in "${lines[@]}"; do kill "$pid" 2>/dev/null; done
        if [[ -f $work/steps.pids ]]; then
            while read -r pid; do
                [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == timeout ]] && kill "$pid"
            done <"$work/steps.pids"
        fi
        wait
    fi
    for root in $(roots); do
        [[ -d $root ]] || continue
        if ! stop_processes_in "$root"; then
            echo "error: processes still running in $root" >&2
            status=1
        fi
        unmount_root "$root"
        if [[ -n "$(mounted_under "$root")" ]]; then
            echo "error: still mounted: $(mounted_under "$root" | tr '\n' ' ')" >&2
            status=1
        elif [[ -z ${SELVANE_FRESH_KEEP:-} ]]; then
            rm -rf --one-file-system "$root"
        fi
    done
    [[ -z ${SELVANE_FRESH_KEEP:-} ]] || echo "roots kept in $work"
    ((status == 0)) || exit 1
}

# mount_root ROOT RELEASE: what a running system has (/proc, a read-only /sys, /dev with its
# terminals and shared memory), and the release's package cache and package lists.
mount_root() {
    local root=$1 release=$2
    mount -t proc proc "$root/proc"
    mount -t sysfs -o ro sysfs "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mkdir -p "$cache/$release/archives/partial" "$cache/$release/lists/partial"
    mount --bind "$cache/$release/archives" "$root/var/cache/apt/archives"
    mount --bind "$cache/$release/lists" "$root/var/lib/apt/lists"
}

# write_sources ROOT RELEASE: the sources an installer leaves: the one-line form on Debian 12,
# the deb822 file on Debian 13.
write_sources() {
    local root=$1 release=$2
    if [[ $release == bookworm ]]; then
        cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
EOF
    else
        rm -f "$root/etc/apt/sources.list"
        cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security_mirror
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
}

# in_root ROOT COMMAND: runs the shell command in the root as root's login shell would, with
# nothing of this script's environment.
in_root() {
    chroot "$1" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -l -c "$2"
}

load() { cut -d ' ' -f 1 /proc/loadavg; }

# step RELEASE NAME HEAVY SECONDS FUNCTION...: runs one step with its output in its own log,
# at most SECONDS long; a heavy step first waits until no other heavy step runs. Appends the
# step's line to the release's results. Fails when the step fails.
step() {
    local release=$1 name=$2 heavy=$3 limit=$4
    shift 4
    local number log
    number=$(printf '%02d' "$(wc -l <"$work/$release.results")")
    log="$work/logs/$release-$number-${name//[^A-Za-z0-9]/-}.log"
    local status=0
    exec 8>>"$work/heavy.lock"
    ((heavy)) && flock 8
    local start=${EPOCHREALTIME//[!0-9]/} load_start
    load_start=$(load)
    echo "--- $release: $name"
    timeout --kill-after=30 "$limit" "$0" --step "$@" >"$log" 2>&1 </dev/null &
    echo $! >>"$work/steps.pids"
    wait $! || status=$?
    if ((status != 0)); then
        stop_processes_in "$work/$release-build"
        stop_processes_in "$work/$release-install"
    fi
    local took=$(((${EPOCHREALTIME//[!0-9]/} - start) / 100000))
    exec 8>&-
    local verdict=passed
    ((status == 0)) || verdict="FAILED($status)"
    printf '%-9s %-44s %-11s %6d.%d s   %5s -> %-5s\n' "$release" "$name" "$verdict" \
        $((took / 10)) $((took % 10)) "$load_start" "$(load)" >>"$work/$release.results"
    if ((status != 0)); then
        {
            echo "=== $release: $name failed with status $status; the end of $log:"
            tail -n 40 "$log"
        } >>"$work/$release.failures"
    fi
    return $status
}

# The steps, each run by step() in the background line of its release.
make_roots() {
    local release=$1 build=$work/$1-build install=$work/$1-install
    mkdir -p "$cache/$release/archives"
    debootstrap --variant=minbase --include=git,ca-certificates \
        --cache-dir="$cache/$release/archives" "$release" "$build" "$mirror"
    write_sources "$build" "$release"
    # The second root is a copy of the first as debootstrap left it, before anything ran there.
    cp -a "$build" "$install"
    mount_root "$build" "$release"
    mount_root "$install" "$release"
}

clone_checkout() {
    local build=$work/$1-build
    git clone --quiet --no-checkout "$repo" "$build/root/selvane"
    git -C "$build/root/selvane" checkout --quiet --detach "$sha"
    git -C "$build/root/selvane" log --oneline -1
}

run_in_build_root() {
    local build=$work/$1-build
    in_root "$build" "cd /root/selvane && $2"
    stop_processes_in "$build"
}

copy_package() {
    local build=$work/$1-build install=$work/$1-install deb
    deb=$(cd "$build/root/selvane/build" && echo selvane_*.deb)
    [[ -f "$build/root/selvane/build/$deb" ]] || { echo "no package in build/"; return 1; }
    cp "$build/root/selvane/build/$deb" "$install/root/"
    echo "$deb"
}

install_package() {
    local install=$work/$1-install
    in_root "$install" 'export DEBIAN_FRONTEND=noninteractive
        set -e
        cd /root
        apt-get update
        apt-get install -y ./selvane_*.deb
        dpkg-query -W -f="\${Package} \${Version} \${db:Status-Status}\n" selvane
        dpkg -L selvane >/root/selvane.files'
}

# The three installed programs started by an ordinary user from a folder of their own, with
# the PATH a login gives (the games folder is on it; root's has none), as a user starts them
# from a menu or a terminal; each must show a picture that is not blank within a minute. The
# tools for the display are installed only now, after the package's own dependencies.
draw_installed() {
    local release=$1 install=$work/$1-install
    in_root "$install" 'export DEBIAN_FRONTEND=noninteractive
        set -e
        apt-get install -y --no-install-recommends xvfb xdotool x11-apps imagemagick >/root/display-tools.log
        id player >/dev/null 2>&1 || useradd --create-home --shell /bin/bash player
        # As a desktop machine has it: the folder of the X sockets, open to every user.
        mkdir -p -m 1777 /tmp/.X11-unix'
    cat >"$install/home/player/draw.sh" <<'EOF'
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
mkdir -p ~/elsewhere ~/shots
cd ~/elsewhere
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>display >xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do grep -q '^[0-9]' display && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 display)
for program in selvane selvane-overcast selvane-altsky; do
    "$program" >"$program.out" 2>"$program.err" &
    pid=$!
    window="" colours=0
    for _ in $(seq 600); do
        kill -0 "$pid" 2>/dev/null || { echo "$program ended early: $(cat "$program.err")"; exit 1; }
        [[ -n $window ]] || window=$(xdotool search --name "^$program\$" 2>/dev/null | head -n 1) || true
        if [[ -n $window ]] && xwd -id "$window" -silent 2>/dev/null |
            convert xwd:- -alpha off png:"$HOME/shots/$program.png" 2>/dev/null; then
            colours=$(convert "$HOME/shots/$program.png" -format '%k' info:)
            ((colours > 50)) && break
        fi
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$program from $(pwd): window ${window:-none}, $colours colours in its picture"
    ((colours > 50)) || { echo "$program showed no picture"; exit 1; }
done
EOF
    in_root "$install" 'runuser --login player --command "bash ~/draw.sh"'
    mkdir -p "$work/shots/$release"
    cp "$install"/home/player/shots/*.png "$work/shots/$release/" 2>/dev/null || true
    stop_processes_in "$install"
}

# Purges the package; every file it had that is still there, and every folder of its own that
# no other package owns, is a leftover.
purge_package() {
    local install=$work/$1-install
    in_root "$install" 'export DEBIAN_FRONTEND=noninteractive
        set -e
        apt-get purge -y selvane
        left=0
        while read -r path; do
            [[ -e $path || -L $path ]] || continue
            if [[ -d $path && ! -L $path ]]; then
                dpkg -S "$path" >/dev/null 2>&1 && continue
            fi
            echo "left after the purge: $path"
            left=1
        done </root/selvane.files
        ((left == 0)) && echo "nothing of the package is left"
        exit $left'
}

release_line() {
    local r=$1
    : >"$work/$r.results"
    step "$r" "fresh root (debootstrap, sources)" 0 900 make_roots "$r" || return 1
    step "$r" "clone of the checkout" 0 120 clone_checkout "$r" || return 1
    step "$r" "tools/run.sh" 1 1800 run_in_build_root "$r" tools/run.sh || return 1
    # The package is made and tried whatever the tests found, so that one run shows both.
    local status=0
    step "$r" "tools/test.sh" 1 2700 run_in_build_root "$r" tools/test.sh || status=1
    step "$r" "tools/package.sh" 1 900 run_in_build_root "$r" tools/package.sh || return 1
    step "$r" "package copied to a second fresh root" 0 60 copy_package "$r" || return 1
    step "$r" "apt-get install ./selvane_*.deb" 0 900 install_package "$r" || return 1
    step "$r" "installed programs draw (from ~/elsewhere)" 1 600 draw_installed "$r" || return 1
    step "$r" "apt-get purge selvane leaves nothing" 0 300 purge_package "$r" || return 1
    return $status
}

if [[ ${1:-} == --step ]]; then
    shift
    "$@"
    exit
fi

for arg in "$@"; do
    case $arg in
        bookworm | trixie) releases+=("$arg") ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) echo "error: unknown release or option $arg ($usage)" >&2; exit 2 ;;
    esac
done
((${#releases[@]})) || releases=(bookworm trixie)
[[ $(id -u) -eq 0 ]] || { echo "error: debootstrap and chroot need root ($usage)" >&2; exit 2; }

if [[ -z ${SELVANE_FRESH_NAMESPACE:-} ]]; then
    source "$repo/tools/packages.sh"
    need_packages debootstrap git
    # Mounts made from here on are seen by this script and its children only.
    exec unshare --mount --propagation private env SELVANE_FRESH_NAMESPACE=1 "$0" "${releases[@]}"
fi

sha=$(git -C "$repo" rev-parse HEAD)
if [[ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]]; then
    echo "note: the work tree has uncommitted changes; the roots get the committed HEAD $sha"
fi
work=$(mktemp -d /var/tmp/selvane-fresh.XXXXXX)
mkdir -p "$work/logs"
export SELVANE_FRESH_WORK=$work SELVANE_FRESH_SHA=$sha
echo "selvane on fresh Debian roots: ${releases[*]} at ${sha:0:12}; logs in $work/logs"
began=${EPOCHREALTIME//[!0-9]/}
finished=0
lines=()
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for r in "${releases[@]}"; do
    release_line "$r" &
    lines+=($!)
done
failed=0
for pid in "${lines[@]}"; do wait "$pid" || failed=1; done
finished=1

echo
echo "=== Summary (load: 1-minute average at the start and the end of each step)"
for r in "${releases[@]}"; do cat "$work/$r.results"; done
for r in "${releases[@]}"; do [[ -f "$work/$r.failures" ]] && cat "$work/$r.failures"; done
took=$(((${EPOCHREALTIME//[!0-9]/} - began) / 1000000))
if ((failed)); then
    echo "FRESH MACHINES FAILED after $took s; logs in $work/logs"
    exit 1
fi
echo "ALL PASSED on ${releases[*]} after $took s; logs and screenshots in $work"
