#!/usr/bin/env bash
# Proves that the README's commands work on a Debian machine that has never seen the project:
# for each release named (default bookworm and trixie) it makes a minimal root with debootstrap,
# as an installer leaves it (the release, -updates and -security in its sources), puts a clone
# of this repository's committed HEAD in it and runs tools/run.sh, tools/test.sh and
# tools/package.sh there as root with a login's clean environment and no display. The package
# made there is then installed with apt in a second fresh root of the same release; the three
# installed programs are started from another folder on a private display and their
# screenshots checked, and the package is purged and anything it left on disk listed.
#   tools/fresh-machine.sh [--full | --full-in RELEASE]... [--host-suite] [RELEASE...]
#                                                             (as root; commits only)
# RELEASE: bookworm, trixie, forky (or testing), sid (or unstable).
# In the roots the test command runs what a release can change (tools/test.sh --release-checks:
# every build, the unit and GL tests, the whole-program tests bound to the release's tools);
# --full runs the whole test command there, --full-in RELEASE in that release's root only (CI's
# run: the whole test command from nothing on Debian 12). --host-suite first runs it on
# this machine too, in a clone of the same commit, while the roots are made and their packages
# downloaded (CI's run).
# Everything runs in a private mount namespace; at the end nothing it started runs any more and
# the roots are removed (SELVANE_FRESH_KEEP=1 keeps them). Downloaded packages are kept between
# runs in /var/cache/selvane-fresh (SELVANE_FRESH_CACHE). The releases run side by side, but
# only one heavy step (build, tests, programs on the display) runs at a time, the host's suite
# included, so that the timed tests see no more load than in an ordinary run of the test
# command and no two roots' X servers meet (a chroot does not separate their abstract sockets).
# Prints one summary of every step with its status, time and load average, and the failed
# tests' own output; exits non-zero when any step failed.
set -euo pipefail
export LC_ALL=C
repo=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: tools/fresh-machine.sh [--full | --full-in RELEASE]... [--host-suite] [bookworm] [trixie] [forky|testing] [sid|unstable]"

# The mirrors this machine's own sources name; an installer writes the same.
mirror=${SELVANE_FRESH_MIRROR:-http://deb.debian.org/debian}
security_mirror=${SELVANE_FRESH_SECURITY_MIRROR:-http://deb.debian.org/debian-security}
cache=${SELVANE_FRESH_CACHE:-/var/cache/selvane-fresh}
# Set by the run for the steps, which run as this script again (so that each can be timed out).
work=${SELVANE_FRESH_WORK:-}
sha=${SELVANE_FRESH_SHA:-}
test_options=${SELVANE_FRESH_TEST_OPTIONS---release-checks}
# The releases whose root runs the whole test command whatever test_options say.
full_in=${SELVANE_FRESH_FULL_IN:-}
releases=()
host_suite=0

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
        if [[ -f $work/timed.pids ]]; then
            while read -r pid; do
                [[ "$(cat "/proc/$pid/comm" 2>/dev/null)" == timeout ]] && kill "$pid"
            done <"$work/timed.pids"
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
    # The host suite's clone and builds, the downloads of a run that found its caches in use.
    [[ -n ${SELVANE_FRESH_KEEP:-} ]] || rm -rf "$work/host" "$work/cache"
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
# the deb822 file from Debian 13 on. The mirror's Release files of testing and unstable may be
# weeks old, past their Valid-Until date: apt accepts that for those suites only.
write_sources() {
    local root=$1 release=$2 suites="$2 $2-updates" security=$2-security stale=""
    if [[ $release == bookworm ]]; then
        cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security_mirror $release-security main
EOF
        return
    fi
    rm -f "$root/etc/apt/sources.list"
    case $release in
        forky) stale="Check-Valid-Until: no" ;;
        # Unstable has neither an updates nor a security suite.
        sid) suites=sid security="" stale="Check-Valid-Until: no" ;;
    esac
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$mirror" "$suites"
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
        [[ -z $stale ]] || echo "$stale"
        if [[ -n $security ]]; then
            printf '\nTypes: deb\nURIs: %s\nSuites: %s\nComponents: main\n' "$security_mirror" "$security"
            echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
            [[ -z $stale ]] || echo "$stale"
        fi
    } >"$root/etc/apt/sources.list.d/debian.sources"
}

# in_root ROOT COMMAND: runs the shell command in the root as root's login shell would, with
# nothing of this script's environment.
in_root() {
    chroot "$1" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/bash -l -c "$2"
}

# step RELEASE NAME HEAVY SECONDS FUNCTION...: runs one step as a stage of the summary, at most
# SECONDS long, as this script again (so that it can be timed out); a heavy step first waits
# until no other heavy step runs. After a failure nothing started in the release's roots runs
# on. Fails when the step fails.
step() {
    local release=$1 name=$2 heavy=$3 limit=$4 status=0
    shift 4
    local exclusive=()
    ((heavy)) && exclusive=(--exclusive "$work/heavy.lock")
    run_stage "${exclusive[@]}" --limit "$limit" "$release: $name" "$0" --step "$@" || status=$?
    if ((status != 0)) && [[ $release != host ]]; then
        stop_processes_in "$work/$release-build"
        stop_processes_in "$work/$release-install"
    fi
    return $status
}

# debootstrap_script RELEASE: the script debootstrap makes the release with. Debian 12's
# debootstrap has none for forky; unstable's makes it as well.
debootstrap_script() {
    local scripts=/usr/share/debootstrap/scripts
    if [[ -e $scripts/$1 ]]; then echo "$scripts/$1"; else echo "$scripts/sid"; fi
}

# The steps, each run by step() in the background line of its release.
make_roots() {
    local release=$1 build=$work/$1-build install=$work/$1-install
    mkdir -p "$cache/$release/archives"
    debootstrap --variant=minbase --include=git,ca-certificates \
        --cache-dir="$cache/$release/archives" "$release" "$build" "$mirror" \
        "$(debootstrap_script "$release")"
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

# Downloads, without installing them, the packages that the README's commands will install
# in the build root, so that the downloads go while another step keeps the cores busy.
download_packages() {
    in_root "$work/$1-build" 'export DEBIAN_FRONTEND=noninteractive
        set -e
        source /root/selvane/tools/packages.sh
        apt-get update
        apt-get install -y --download-only --no-install-recommends "${BUILD_PACKAGES[@]}" \
            "${DISPLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" \
            "${FUZZ_PACKAGES[@]}"'
}

run_in_build_root() {
    local build=$work/$1-build status=0
    in_root "$build" "cd /root/selvane && $2" || status=$?
    stop_processes_in "$build"
    return $status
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
    local release=$1 install=$work/$1-install status=0
    in_root "$install" 'export DEBIAN_FRONTEND=noninteractive
        set -e
        apt-get install -y --no-install-recommends xvfb xdotool x11-apps imagemagick >/root/display-tools.log
        id player >/dev/null 2>&1 || useradd --create-home --shell /bin/bash player
        # As a desktop machine has it: the folder of the X sockets, open to every user.
        mkdir -p -m 1777 /tmp/.X11-unix'
    # The display helpers of the commit under test; nothing else of the checkout is there.
    cp "$work/$release-build/root/selvane/tools/display.sh" "$install/home/player/display.sh"
    cat >"$install/home/player/draw.sh" <<'EOF'
set -euo pipefail
source ~/display.sh
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
mkdir -p ~/elsewhere ~/shots
cd ~/elsewhere
start_xvfb 1280x1024x24 xvfb.log
trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
for program in selvane selvane-overcast selvane-altsky; do
    "$program" >"$program.out" 2>"$program.err" &
    pid=$!
    shot=~/shots/$program.png
    window=$(wait_for_picture "$pid" "$program" "$shot" 60) ||
        { echo "$program from $(pwd) showed no picture: $(cat "$program.err")"; exit 1; }
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$program from $(pwd): window $window, $(convert "$shot" -format %k info:) colours in its picture"
done
EOF
    in_root "$install" 'runuser --login player --command "bash ~/draw.sh"' || status=$?
    mkdir -p "$work/shots/$release"
    cp "$install"/home/player/shots/*.png "$work/shots/$release/" 2>/dev/null || true
    stop_processes_in "$install"
    return $status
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

# release_test_options RELEASE: what the release's root runs of the test command.
release_test_options() {
    if [[ " $full_in " == *" $1 "* ]]; then echo ""; else echo "$test_options"; fi
}

# The steps of a release, in the order of the summary.
release_steps=("fresh root (debootstrap, sources)" "clone of the checkout"
    "downloads for the README's commands" "tools/run.sh" "tools/test.sh" "tools/package.sh"
    "package copied to a second fresh root" "apt-get install ./selvane_*.deb"
    "installed programs draw (from ~/elsewhere)" "apt-get purge selvane leaves nothing")

# claim_cache RELEASE: holds the release's package cache for this line of work. Two runs of one
# release at once would share it, and apt in one root would stop on the other's lock: the second
# run downloads into a cache of its own instead, removed at the end.
claim_cache() {
    local lock
    mkdir -p "$cache"
    exec {lock}>>"$cache/$1.lock"
    flock --nonblock "$lock" && return
    echo "note: another run is using the $1 package cache in $cache; this one downloads into its own"
    cache=$work/cache
    export SELVANE_FRESH_CACHE=$cache
}

release_line() {
    local r=$1 s=("${release_steps[@]}")
    claim_cache "$r"
    step "$r" "${s[0]}" 0 900 make_roots "$r" || return 1
    step "$r" "${s[1]}" 0 120 clone_checkout "$r" || return 1
    step "$r" "${s[2]}" 0 1200 download_packages "$r" || return 1
    step "$r" "${s[3]}" 1 1800 run_in_build_root "$r" tools/run.sh || return 1
    # The package is made and tried whatever the tests found, so that one run shows both.
    local status=0
    step "$r" "${s[4]}" 1 2700 run_in_build_root "$r" "tools/test.sh $(release_test_options "$r")" ||
        status=1
    step "$r" "${s[5]}" 1 900 run_in_build_root "$r" tools/package.sh || return 1
    step "$r" "${s[6]}" 0 60 copy_package "$r" || return 1
    step "$r" "${s[7]}" 0 900 install_package "$r" || return 1
    step "$r" "${s[8]}" 1 600 draw_installed "$r" || return 1
    step "$r" "${s[9]}" 0 300 purge_package "$r" || return 1
    return $status
}

# The whole test command on this machine, in a clone of the same commit.
host_suite() {
    git clone --quiet --no-checkout "$repo" "$work/host/selvane"
    git -C "$work/host/selvane" checkout --quiet --detach "$sha"
    cd "$work/host/selvane"
    tools/test.sh
}

if [[ ${1:-} == --step ]]; then
    shift
    "$@"
    exit
fi

# release_name NAME: the release a name or alias stands for.
release_name() {
    case $1 in
        bookworm | trixie | forky | sid) echo "$1" ;;
        testing) echo forky ;;
        unstable) echo sid ;;
        *) return 1 ;;
    esac
}

options=()
wants_full_in=0
for arg in "$@"; do
    if ((wants_full_in)); then
        name=$(release_name "$arg") || { echo "error: --full-in needs a release ($usage)" >&2; exit 2; }
        full_in+=" $name"
        options+=("$arg")
        wants_full_in=0
        continue
    fi
    case $arg in
        bookworm | trixie | forky | sid | testing | unstable) releases+=("$(release_name "$arg")") ;;
        --full) test_options="" options+=("$arg") ;;
        --full-in) wants_full_in=1 options+=("$arg") ;;
        --host-suite) host_suite=1 options+=("$arg") ;;
        -h | --help) echo "$usage"; exit 0 ;;
        *) echo "error: unknown release or option $arg ($usage)" >&2; exit 2 ;;
    esac
done
((wants_full_in == 0)) || { echo "error: --full-in needs a release ($usage)" >&2; exit 2; }
((${#releases[@]})) || releases=(bookworm trixie)
[[ $(id -u) -eq 0 ]] || { echo "error: debootstrap and chroot need root ($usage)" >&2; exit 2; }

if [[ -z ${SELVANE_FRESH_NAMESPACE:-} ]]; then
    source "$repo/tools/packages.sh"
    need_packages debootstrap git
    # Mounts made from here on are seen by this script and its children only.
    exec unshare --mount --propagation private env SELVANE_FRESH_NAMESPACE=1 "$0" "${options[@]}" \
        "${releases[@]}"
fi
source "$repo/tools/stages.sh"

sha=$(git -C "$repo" rev-parse HEAD)
if [[ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]]; then
    echo "note: the work tree has uncommitted changes; the roots get the committed HEAD $sha"
fi
work=$(mktemp -d /var/tmp/selvane-fresh.XXXXXX)
export SELVANE_FRESH_WORK=$work SELVANE_FRESH_SHA=$sha SELVANE_FRESH_TEST_OPTIONS=$test_options \
    SELVANE_FRESH_FULL_IN=$full_in
plan=()
((host_suite)) && plan+=("host: tools/test.sh")
for r in "${releases[@]}"; do
    for name in "${release_steps[@]}"; do plan+=("$r: $name"); done
done
stages_init "$work" "${plan[@]}"
runs=()
for r in "${releases[@]}"; do
    o=$(release_test_options "$r")
    runs+=("$r: tools/test.sh ${o:-in full}")
done
echo "selvane on fresh Debian roots at ${sha:0:12} ($(IFS=,; echo "${runs[*]}" | sed 's/,/, /g'));" \
    "logs in $work/logs"
began=${EPOCHREALTIME//[!0-9]/}
finished=0
lines=()
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# The host's suite takes the heavy lock first; the roots' light steps go on beside it.
if ((host_suite)); then
    step host tools/test.sh 1 3600 host_suite &
    lines+=($!)
    for _ in $(seq 300); do
        [[ -s $work/timed.pids ]] && break
        sleep 0.1
    done
fi
for r in "${releases[@]}"; do
    release_line "$r" &
    lines+=($!)
done
failed=0
for pid in "${lines[@]}"; do wait "$pid" || failed=1; done
finished=1

stages_summary "Summary (load: 1-minute average at the start and the end of each step)" || failed=1
took=$(((${EPOCHREALTIME//[!0-9]/} - began) / 1000000))
if ((failed)); then
    echo "FRESH MACHINES FAILED after $took s; logs in $work/logs"
    exit 1
fi
echo "ALL PASSED on ${releases[*]} after $took s; logs and screenshots in $work"
